/*
 * Keeps track of live observers and delivers notifications to those registered for them.
 * registered and unregistered maintain an index from element and notification to observers, and
 * notify looks up the element's key and its application's, then calls the observers found. Only
 * weak references are held, so an observer can go without telling the registry; expired entries
 * are dropped when their key is touched or by a sweep. One mutex guards all of this state, and it
 * is released before an observer is called.
 */
#include "Platform/Headless/ObserverRegistry.h"

#include <algorithm>
#include <functional>

namespace platform::headless {

namespace {

// Compares ownership, not pointers, so it works for expired references and needs no temporary
// strong one.
bool sameObserver(const std::weak_ptr<ax::Observer>& a, const std::weak_ptr<ax::Observer>& b) {
    return !a.owner_before(b) && !b.owner_before(a);
}

}  // namespace

// Covers the same fields as Key's equality, so equal keys hash alike; a field added to Key belongs
// here too.
std::size_t ObserverRegistry::KeyHash::operator()(const Key& key) const {
    std::size_t hash = std::hash<std::string>()(key.notification);
    for (std::size_t part : {static_cast<std::size_t>(key.kind), static_cast<std::size_t>(key.pid),
                             static_cast<std::size_t>(key.window)}) {
        hash ^= part + 0x9e3779b97f4a7c15ULL + (hash << 6) + (hash >> 2);
    }
    return hash;
}

ObserverRegistry::Key ObserverRegistry::keyOf(const ax::Element& element, const std::string& notification) {
    return Key{element.kind(), element.processIdentifier(), element.windowNumber(), notification};
}

void ObserverRegistry::add(const std::shared_ptr<ax::Observer>& observer) {
    std::lock_guard lock(mutex_);
    observers_.push_back(observer);
    sweepIfDue();
}

void ObserverRegistry::registered(const std::shared_ptr<ax::Observer>& observer,
                                  const ax::Element& element,
                                  const std::string& notification) {
    std::lock_guard lock(mutex_);
    // Creates the list for a new key. The reference is used only before sweepIfDue, which may
    // erase from the index.
    Observers& observers = index_[keyOf(element, notification)];
    // The observers of one key are few (usually one): drop those that have gone on the way.
    indexEntries_ -=
        static_cast<std::size_t>(std::erase_if(observers, [](const auto& entry) { return entry.expired(); }));
    observers.push_back(observer);
    ++indexEntries_;
    sweepIfDue();
}

void ObserverRegistry::unregistered(const std::shared_ptr<ax::Observer>& observer,
                                    const ax::Element& element,
                                    const std::string& notification) {
    std::lock_guard lock(mutex_);
    auto found = index_.find(keyOf(element, notification));
    if (found == index_.end()) {
        return;
    }
    // Removes every entry of this observer under the key, even if it was added twice.
    std::weak_ptr<ax::Observer> weak = observer;
    indexEntries_ -= static_cast<std::size_t>(std::erase_if(
        found->second, [&](const auto& entry) { return entry.expired() || sameObserver(entry, weak); }));
    if (found->second.empty()) {
        index_.erase(found);
    }
}

// The targets are held by strong references while they are called, so none is destroyed midway. As
// the mutex is free by then, an observer may register or unregister from inside its callback. One
// that unregisters after the collection can still be signalled.
void ObserverRegistry::notify(const ax::Element& element, const std::string& notification) {
    std::vector<std::shared_ptr<ax::Observer>> targets;
    {
        std::lock_guard lock(mutex_);
        auto collect = [&](const Key& key) {
            auto found = index_.find(key);
            if (found == index_.end()) {
                return;
            }
            for (const auto& entry : found->second) {
                if (auto observer = entry.lock()) {
                    targets.push_back(std::move(observer));
                }
            }
        };
        collect(keyOf(element, notification));
        // Registrations on an application are found under window 0. For an application element
        // this lookup would only repeat the one before.
        if (element.kind() != ax::Element::Kind::application) {
            collect(Key{ax::Element::Kind::application, element.processIdentifier(), 0, notification});
        }
    }
    // An observer registered both on the element and on its application is signalled once; it
    // looks at its own registrations to tell which of them hear the notification.
    std::sort(targets.begin(), targets.end());
    // unique removes only neighbours, hence the sort. Observers are therefore called in address
    // order, not in order of registration.
    targets.erase(std::unique(targets.begin(), targets.end()), targets.end());
    for (const auto& observer : targets) {
        observer->notify(element, notification);
    }
}

// Expired entries stay in the list until a sweep, so its size would be too high.
std::size_t ObserverRegistry::liveObserverCount() {
    std::lock_guard lock(mutex_);
    return static_cast<std::size_t>(std::count_if(observers_.begin(), observers_.end(),
                                                  [](const auto& entry) { return !entry.expired(); }));
}

void ObserverRegistry::clear() {
    std::lock_guard lock(mutex_);
    index_.clear();
    indexEntries_ = 0;
    observers_.clear();
    sweepAt_ = 64;
}

// The caller must hold the mutex. With 50 entries alive after a sweep the next comes at 100; with
// 10 alive it comes at the minimum of 64.
void ObserverRegistry::sweepIfDue() {
    if (observers_.size() + indexEntries_ < sweepAt_) {
        return;
    }
    std::erase_if(observers_, [](const auto& entry) { return entry.expired(); });
    // Counted afresh from the lists that remain.
    indexEntries_ = 0;
    for (auto entry = index_.begin(); entry != index_.end();) {
        std::erase_if(entry->second, [](const auto& observer) { return observer.expired(); });
        if (entry->second.empty()) {
            entry = index_.erase(entry);
        } else {
            indexEntries_ += entry->second.size();
            ++entry;
        }
    }
    // The next sweep once as many entries again have been added as are alive now.
    sweepAt_ = std::max<std::size_t>(64, 2 * (observers_.size() + indexEntries_));
}

}  // namespace platform::headless
