#pragma once

#include <cstddef>
#include <functional>
#include <iterator>
#include <list>
#include <unordered_map>
#include <utility>

namespace velmar {

// An ordered set of entries identified by a key: at most one entry per key, lookups by hashing the
// key, and the order changed only by the operations below. Entries live in a list, so moving one to
// the front and removing one shift nothing else; `Key KeyOf::operator()(const Entry&)` names the key.
template <class Key, class Entry, class KeyOf, class Hash = std::hash<Key>>
class KeyedOrderedSet {
    using List = std::list<Entry>;

public:
    using const_iterator = typename List::const_iterator;

    KeyedOrderedSet() = default;
    // The index points into the list, so a copy would point into the original: moves only.
    KeyedOrderedSet(const KeyedOrderedSet&) = delete;
    KeyedOrderedSet& operator=(const KeyedOrderedSet&) = delete;
    KeyedOrderedSet(KeyedOrderedSet&&) noexcept = default;
    KeyedOrderedSet& operator=(KeyedOrderedSet&&) noexcept = default;

    // Inserts at the front; an entry whose key is present already changes nothing (neither the
    // position nor the stored entry). True when inserted.
    bool insertFront(Entry entry) {
        Key key = KeyOf()(entry);
        if (index_.contains(key)) {
            return false;
        }
        entries_.push_front(std::move(entry));
        index_.emplace(std::move(key), entries_.begin());
        return true;
    }

    // Inserts just before the entry of `before`, or at the back when no entry has that key; an entry
    // whose key is present already changes nothing. True when inserted.
    bool insertBefore(const Key& before, Entry entry) {
        Key key = KeyOf()(entry);
        if (index_.contains(key)) {
            return false;
        }
        auto next = index_.find(before);
        auto position =
            entries_.insert(next == index_.end() ? entries_.end() : next->second, std::move(entry));
        index_.emplace(std::move(key), position);
        return true;
    }

    const Entry* find(const Key& key) const {
        auto found = index_.find(key);
        return found == index_.end() ? nullptr : &*found->second;
    }
    // For changes that leave the entry's key as it is.
    Entry* find(const Key& key) {
        auto found = index_.find(key);
        return found == index_.end() ? nullptr : &*found->second;
    }
    bool contains(const Key& key) const { return index_.contains(key); }

    // Replaces the entry of `key` in place, keeping its position. Nothing happens when `key` is
    // absent, or when the replacement's key belongs to another entry. True when replaced.
    bool replace(const Key& key, Entry entry) {
        auto found = index_.find(key);
        if (found == index_.end()) {
            return false;
        }
        Key newKey = KeyOf()(entry);
        if (!(newKey == key)) {
            if (index_.contains(newKey)) {
                return false;
            }
            auto position = found->second;
            index_.erase(found);
            *position = std::move(entry);
            index_.emplace(std::move(newKey), position);
            return true;
        }
        *found->second = std::move(entry);
        return true;
    }

    // Moves the entry of `key` to the front; the entries before it shift back by one.
    bool moveToFront(const Key& key) {
        auto found = index_.find(key);
        if (found == index_.end()) {
            return false;
        }
        entries_.splice(entries_.begin(), entries_, found->second);
        return true;
    }

    bool remove(const Key& key) {
        auto found = index_.find(key);
        if (found == index_.end()) {
            return false;
        }
        entries_.erase(found->second);
        index_.erase(found);
        return true;
    }

    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    const_iterator begin() const { return entries_.begin(); }
    const_iterator end() const { return entries_.end(); }

private:
    List entries_;
    std::unordered_map<Key, typename List::iterator, Hash> index_;
};

}  // namespace velmar
