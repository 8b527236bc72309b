/*
 * Keeps a list of registrations and hands a posted notification to those whose name and sender
 * match, in the order they were added. The mutex guards the list, while an entry's `removed` flag
 * carries a removal to posts that have already picked their receivers. Removal therefore both sets
 * the flag and drops the entry.
 */
#include "Platform/Workspace/NotificationCenter.h"

#include <algorithm>
#include <atomic>

namespace platform::workspace {

struct NotificationCenter::Entry {
    std::string name;
    std::optional<Value> object;
    Block block;
    // Atomic because post() reads it after letting go of the mutex.
    std::atomic<bool> removed{false};
};

NotificationCenter::ObserverToken NotificationCenter::addObserver(std::string name,
                                                                  std::optional<Value> object,
                                                                  Block block) {
    auto entry = std::make_shared<Entry>();
    entry->name = std::move(name);
    entry->object = std::move(object);
    entry->block = std::move(block);
    std::lock_guard lock(mutex_);
    entries_.push_back(entry);
    return entry;
}

void NotificationCenter::removeObserver(const ObserverToken& token) {
    if (!token) {
        return;
    }
    std::lock_guard lock(mutex_);
    auto found = std::find_if(entries_.begin(), entries_.end(), [&](const std::shared_ptr<Entry>& entry) {
        // The token shares ownership of its entry, so while it is held no other entry can have
        // this address.
        return entry.get() == token.get();
    });
    if (found != entries_.end()) {
        (*found)->removed = true;
        entries_.erase(found);
    }
}

void NotificationCenter::post(const Notification& notification) {
    // Shared pointers keep an entry and its block alive if it is unregistered while this post
    // runs.
    std::vector<std::shared_ptr<Entry>> receivers;
    {
        std::lock_guard lock(mutex_);
        for (const auto& entry : entries_) {
            if (!entry->name.empty() && entry->name != notification.name) {
                continue;
            }
            // A notification without a sender does not match an entry that asks for one.
            if (entry->object && entry->object != notification.object) {
                continue;
            }
            receivers.push_back(entry);
        }
    }
    // Blocks run without the lock: they may add and remove observers, and an observer removed by
    // an earlier block of this same post is skipped.
    for (const auto& entry : receivers) {
        if (!entry->removed) {
            entry->block(notification);
        }
    }
}

std::size_t NotificationCenter::observerCount() const {
    std::lock_guard lock(mutex_);
    return entries_.size();
}

void NotificationCenter::removeAllObservers() {
    std::lock_guard lock(mutex_);
    for (const auto& entry : entries_) {
        entry->removed = true;
    }
    entries_.clear();
}

NotificationCenter& notificationCenter() {
    static NotificationCenter center;
    return center;
}

}  // namespace platform::workspace
