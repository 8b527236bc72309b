/*
 * Holds the event taps by weak reference under one mutex, and hands out strong references to those
 * that want a given event type.
 */
#include "Platform/Headless/EventTapList.h"

#include <algorithm>

namespace platform::headless {

void EventTapList::add(const std::shared_ptr<events::EventTap>& tap) {
    std::lock_guard lock(mutex_);
    std::erase_if(taps_, [](const auto& entry) { return entry.expired(); });
    taps_.push_back(tap);
}

std::vector<std::shared_ptr<events::EventTap>> EventTapList::tapsFor(events::EventType type) {
    // The caller gets strong references, so it can run the taps without this lock, and a tap
    // released elsewhere meanwhile lives until the result goes.
    std::vector<std::shared_ptr<events::EventTap>> result;
    std::lock_guard lock(mutex_);
    for (const auto& entry : taps_) {
        auto tap = entry.lock();
        if (tap && tap->isEnabled() && (tap->mask() & events::maskOf(type)) != 0) {
            result.push_back(std::move(tap));
        }
    }
    return result;
}

std::size_t EventTapList::liveTapCount() {
    std::lock_guard lock(mutex_);
    return static_cast<std::size_t>(
        std::count_if(taps_.begin(), taps_.end(), [](const auto& entry) { return !entry.expired(); }));
}

void EventTapList::clear() {
    std::lock_guard lock(mutex_);
    taps_.clear();
}

}  // namespace platform::headless
