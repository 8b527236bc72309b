#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>

#include "Support/Rx/Single.h"

namespace velmar {

// Remembers the values that loaders produced, by key. A hit is answered at once; a miss runs the
// loader and keeps a present value (absent values are not kept, so a failed load is tried again).
// Requests are not merged: two misses of one key both load, the later value replacing the earlier.
// Safe to use from several threads: look-ups happen on the caller's thread, stores on the loader's.
template <class Key, class Value, class Hash = std::hash<Key>>
class RxCache : public std::enable_shared_from_this<RxCache<Key, Value, Hash>> {
public:
    static std::shared_ptr<RxCache> make() { return std::shared_ptr<RxCache>(new RxCache()); }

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

    std::optional<Value> value(const Key& key) const {
        std::lock_guard lock(mutex_);
        auto found = cache_.find(key);
        if (found == cache_.end()) {
            return std::nullopt;
        }
        return found->second;
    }

    std::size_t count() const {
        std::lock_guard lock(mutex_);
        return cache_.size();
    }

private:
    RxCache() = default;

    void store(const Key& key, const Value& value) {
        std::lock_guard lock(mutex_);
        cache_.insert_or_assign(key, value);
    }

    mutable std::mutex mutex_;
    std::unordered_map<Key, Value, Hash> cache_;
};

}  // namespace velmar
