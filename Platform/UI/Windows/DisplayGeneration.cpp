#include "Platform/UI/Windows/DisplayGeneration.h"

#include <atomic>
#include <mutex>
#include <utility>

namespace platform::ui {

namespace {

std::atomic<std::uint64_t> displayGenerationCount{0};
// Set while a listener waits, so that counting stays one atomic add when nobody listens.
std::atomic<bool> displayListenerWaits{false};
std::mutex displayListenerMutex;
std::function<void()> displayListener;

void callDisplayListener() {
    std::function<void()> listener;
    {
        std::lock_guard lock(displayListenerMutex);
        listener = std::exchange(displayListener, nullptr);
        displayListenerWaits.store(false, std::memory_order_relaxed);
    }
    if (listener) {
        listener();
    }
}

}  // namespace

std::uint64_t displayGeneration() {
    return displayGenerationCount.load(std::memory_order_relaxed);
}

void displayMayHaveChanged() {
    displayGenerationCount.fetch_add(1, std::memory_order_seq_cst);
    if (displayListenerWaits.load(std::memory_order_seq_cst)) {
        callDisplayListener();
    }
}

void callOnNextDisplayChange(std::uint64_t seenGeneration, std::function<void()> listener) {
    {
        std::lock_guard lock(displayListenerMutex);
        displayListener = std::move(listener);
        displayListenerWaits.store(static_cast<bool>(displayListener), std::memory_order_seq_cst);
    }
    // A change counted between reading `seenGeneration` and setting the listener is not missed.
    if (displayGenerationCount.load(std::memory_order_seq_cst) != seenGeneration) {
        callDisplayListener();
    }
}

}  // namespace platform::ui
