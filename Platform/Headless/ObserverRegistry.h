#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Platform/Accessibility/Element.h"
#include "Platform/Accessibility/Observer.h"

// The accessibility observers alive in this process, by the application they observe. The
// desktop hands each accessibility notification here once its own lock is released.
namespace platform::headless {

class ObserverRegistry {
public:
    void add(const std::shared_ptr<ax::Observer>& observer);
    // Signals every observer of the element's application that registered for the notification.
    void notify(const ax::Element& element, const std::string& notification);
    std::size_t liveObserverCount();
    void clear();

private:
    std::mutex mutex_;
    std::vector<std::weak_ptr<ax::Observer>> observers_;
};

}  // namespace platform::headless
