#pragma once

#include <cstddef>
#include <functional>
#include <limits>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <utility>

#include "Support/Rx/Single.h"

namespace velmar {

// Remembers the values that loaders produced, by key. A hit is answered at once; a miss runs the
// loader and keeps a present value (absent values are not kept, so a failed load is tried again).
// Requests are not merged: two misses of one key both load, the later value replacing the earlier.
//
// The cache is bounded: by the number of entries and by their bytes (as the cost function counts
// them); storing beyond either bound drops the least recently used entries (a hit counts as a use),
// never the one just stored. removeIf drops the entries of what is gone. Safe to use from several
// threads: look-ups happen on the caller's thread, stores on the loader's.
template <class Key, class Value, class Hash = std::hash<Key>>
class RxCache : public std::enable_shared_from_this<RxCache<Key, Value, Hash>> {
public:
    struct Limits {
        std::size_t count = std::numeric_limits<std::size_t>::max();
        std::size_t bytes = std::numeric_limits<std::size_t>::max();
    };
    // The bytes an entry holds; none when not given.
    using Cost = std::function<std::size_t(const Key&, const Value&)>;

    static std::shared_ptr<RxCache> make(Limits limits = {}, Cost cost = {}) {
        return std::shared_ptr<RxCache>(new RxCache(limits, std::move(cost)));
    }

    rx::Single<std::optional<Value>> get(const Key& key, rx::Single<std::optional<Value>> load) {
        if (auto hit = value(key)) {
            return rx::Single<std::optional<Value>>::just(std::move(hit));
        }
        std::weak_ptr<RxCache> weakCache = this->shared_from_this();
        return load.doOnSuccess([weakCache, key](const std::optional<Value>& loaded) {
            if (!loaded) {
                return;
            }
            if (auto cache = weakCache.lock()) {
                cache->store(key, *loaded);
            }
        });
    }

    // The kept value, which becomes the most recently used.
    std::optional<Value> value(const Key& key) {
        std::lock_guard lock(mutex_);
        auto found = index_.find(key);
        if (found == index_.end()) {
            return std::nullopt;
        }
        entries_.splice(entries_.begin(), entries_, found->second);
        return found->second->value;
    }

    // Drops every entry whose key matches; returns how many went.
    std::size_t removeIf(const std::function<bool(const Key&)>& matches) {
        std::lock_guard lock(mutex_);
        std::size_t removed = 0;
        for (auto entry = entries_.begin(); entry != entries_.end();) {
            if (matches(entry->key)) {
                bytes_ -= entry->bytes;
                index_.erase(entry->key);
                entry = entries_.erase(entry);
                ++removed;
            } else {
                ++entry;
            }
        }
        return removed;
    }

    std::size_t count() const {
        std::lock_guard lock(mutex_);
        return entries_.size();
    }
    std::size_t bytes() const {
        std::lock_guard lock(mutex_);
        return bytes_;
    }
    const Limits& limits() const { return limits_; }

private:
    struct Entry {
        Key key;
        Value value;
        std::size_t bytes = 0;
    };

    RxCache(Limits limits, Cost cost) : limits_(limits), cost_(std::move(cost)) {}

    void store(const Key& key, const Value& value) {
        const std::size_t bytes = cost_ ? cost_(key, value) : 0;
        std::lock_guard lock(mutex_);
        if (auto found = index_.find(key); found != index_.end()) {
            bytes_ -= found->second->bytes;
            entries_.erase(found->second);
            index_.erase(found);
        }
        entries_.push_front(Entry{key, value, bytes});
        index_.emplace(key, entries_.begin());
        bytes_ += bytes;
        while (entries_.size() > 1 && (entries_.size() > limits_.count || bytes_ > limits_.bytes)) {
            bytes_ -= entries_.back().bytes;
            index_.erase(entries_.back().key);
            entries_.pop_back();
        }
    }

    const Limits limits_;
    const Cost cost_;
    mutable std::mutex mutex_;
    // Most recently used first.
    std::list<Entry> entries_;
    std::unordered_map<Key, typename std::list<Entry>::iterator, Hash> index_;
    std::size_t bytes_ = 0;
};

}  // namespace velmar
