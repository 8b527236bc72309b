#include "Platform/UI/Windows/DisplayGeneration.h"

#include <atomic>

namespace platform::ui {

namespace {

std::atomic<std::uint64_t> displayGenerationCount{0};

}  // namespace

std::uint64_t displayGeneration() {
    return displayGenerationCount.load(std::memory_order_relaxed);
}

void displayMayHaveChanged() {
    displayGenerationCount.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace platform::ui
