#include "Platform/Headless/ObserverRegistry.h"

#include <algorithm>

namespace platform::headless {

void ObserverRegistry::add(const std::shared_ptr<ax::Observer>& observer) {
    std::lock_guard lock(mutex_);
    std::erase_if(observers_, [](const std::weak_ptr<ax::Observer>& entry) { return entry.expired(); });
    observers_.push_back(observer);
}

void ObserverRegistry::notify(const ax::Element& element, const std::string& notification) {
    std::vector<std::shared_ptr<ax::Observer>> targets;
    {
        std::lock_guard lock(mutex_);
        for (const auto& entry : observers_) {
            auto observer = entry.lock();
            if (observer && observer->processIdentifier() == element.processIdentifier()) {
                targets.push_back(std::move(observer));
            }
        }
    }
    for (const auto& observer : targets) {
        observer->notify(element, notification);
    }
}

std::size_t ObserverRegistry::liveObserverCount() {
    std::lock_guard lock(mutex_);
    return static_cast<std::size_t>(std::count_if(observers_.begin(), observers_.end(),
                                                  [](const auto& entry) { return !entry.expired(); }));
}

void ObserverRegistry::clear() {
    std::lock_guard lock(mutex_);
    observers_.clear();
}

}  // namespace platform::headless
