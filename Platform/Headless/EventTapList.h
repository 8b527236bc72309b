#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "Platform/Events/EventTap.h"

// The event taps alive in this process, in the order they were made.
namespace platform::headless {

class EventTapList {
public:
    void add(const std::shared_ptr<events::EventTap>& tap);
    // The enabled taps that listen to events of this type.
    std::vector<std::shared_ptr<events::EventTap>> tapsFor(events::EventType type);
    std::size_t liveTapCount();
    void clear();

private:
    std::mutex mutex_;
    std::vector<std::weak_ptr<events::EventTap>> taps_;
};

}  // namespace platform::headless
