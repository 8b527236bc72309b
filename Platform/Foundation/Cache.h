#pragma once

#include <cstddef>
#include <functional>
#include <list>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <utility>

// A cache of values by key that any thread may use (the platform's NSCache). With a count limit it
// discards its least recently used entries beyond the limit; without one (the default) it keeps
// everything until removed. Keys are compared with Equal and hashed with Hash, as a key class's
// isEqual and hash would.
namespace platform {

template <class Key, class Value, class Hash = std::hash<Key>, class Equal = std::equal_to<Key>>
class Cache {
public:
    std::optional<Value> object(const Key& key) {
        std::lock_guard lock(mutex_);
        auto found = index_.find(key);
        if (found == index_.end()) {
            return std::nullopt;
        }
        order_.splice(order_.begin(), order_, found->second);
        return found->second->second;
    }

    void setObject(Value value, const Key& key) {
        std::lock_guard lock(mutex_);
        auto found = index_.find(key);
        if (found != index_.end()) {
            found->second->second = std::move(value);
            order_.splice(order_.begin(), order_, found->second);
            return;
        }
        order_.emplace_front(key, std::move(value));
        index_.emplace(key, order_.begin());
        trim();
    }

    void removeObject(const Key& key) {
        std::lock_guard lock(mutex_);
        auto found = index_.find(key);
        if (found != index_.end()) {
            order_.erase(found->second);
            index_.erase(found);
        }
    }

    void removeAllObjects() {
        std::lock_guard lock(mutex_);
        index_.clear();
        order_.clear();
    }

    std::size_t count() const {
        std::lock_guard lock(mutex_);
        return order_.size();
    }

    // 0: no limit.
    std::size_t countLimit() const {
        std::lock_guard lock(mutex_);
        return limit_;
    }
    void setCountLimit(std::size_t limit) {
        std::lock_guard lock(mutex_);
        limit_ = limit;
        trim();
    }

private:
    using Entries = std::list<std::pair<Key, Value>>;

    void trim() {
        while (limit_ > 0 && order_.size() > limit_) {
            index_.erase(order_.back().first);
            order_.pop_back();
        }
    }

    mutable std::mutex mutex_;
    Entries order_;
    std::unordered_map<Key, typename Entries::iterator, Hash, Equal> index_;
    std::size_t limit_ = 0;
};

}  // namespace platform
