#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "Platform/Accessibility/Element.h"
#include "Platform/Accessibility/Observer.h"

// The accessibility observers alive in this process and what each of them registered for. The
// desktop hands each accessibility notification here once its own lock is released.
//
// Registrations are indexed by element and notification, so that a notification reaches the
// observers registered on its element or on its application without a look at any other observer,
// and adding an observer costs the same however many there are: a desktop with 10,000 tracked
// windows has about as many observers.
namespace platform::headless {

class ObserverRegistry {
public:
    // A new observer, alive while anyone holds it.
    void add(const std::shared_ptr<ax::Observer>& observer);
    // The observer now hears `notification` about `element` (called once per new registration).
    void registered(const std::shared_ptr<ax::Observer>& observer,
                    const ax::Element& element,
                    const std::string& notification);
    // The registration has ended.
    void unregistered(const std::shared_ptr<ax::Observer>& observer,
                      const ax::Element& element,
                      const std::string& notification);
    // Signals every observer registered for the notification on the element or on its application.
    void notify(const ax::Element& element, const std::string& notification);
    std::size_t liveObserverCount();
    void clear();

private:
    struct Key {
        ax::Element::Kind kind;
        Pid pid;
        std::uint32_t window;
        std::string notification;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& key) const;
    };
    using Observers = std::vector<std::weak_ptr<ax::Observer>>;

    static Key keyOf(const ax::Element& element, const std::string& notification);
    // Drops the index entries and observers that have gone, once enough have been added since the
    // last sweep that the sweep costs O(1) per addition.
    void sweepIfDue();

    std::mutex mutex_;
    std::unordered_map<Key, Observers, KeyHash> index_;
    std::size_t indexEntries_ = 0;
    Observers observers_;
    std::size_t sweepAt_ = 64;
};

}  // namespace platform::headless
