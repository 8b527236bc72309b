#pragma once

#include <array>
#include <atomic>
#include <compare>
#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

#include "Application/Model/Window.h"

namespace velmar {

// The windows of one application record, in the order in which they were added. A value that
// never changes: every record made from it shares its windows instead of copying them.
//
// The window store makes a new application record for every window it adds, and every one of them
// stays alive in the most-recently-used order as "the record that came with the window". So an
// appended list shares its storage with the list it came from: a list that is the newest of its
// line grows in place (one pointer), and the older lists keep seeing only their own prefix.
// Appending to a list that is not the newest copies the pointers into a storage of its own.
// Elements never move once written, so lists of one storage are read from any thread while the
// newest of them grows.
//
// A title change replaces one window of a list that may hold thousands, and the record made with
// it stays alive beside the old ones. So a replaced window goes into a small table of
// replacements the new list carries over the shared storage; only when that table has grown to
// about the square root of the list's length is the list copied into a storage of its own, which
// keeps a replacement at a few dozen pointers for a list of ten thousand.
class WindowList {
    class Storage;
    // Replaced windows by index, ordered by index.
    using Replacements = std::vector<std::pair<std::size_t, WindowRef>>;

public:
    class const_iterator {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = Window;
        using difference_type = std::ptrdiff_t;
        using pointer = const Window*;
        using reference = const Window&;

        const_iterator() = default;
        reference operator*() const { return (*list_)[index_]; }
        pointer operator->() const { return &(*list_)[index_]; }
        reference operator[](difference_type offset) const {
            return (*list_)[index_ + static_cast<std::size_t>(offset)];
        }
        const_iterator& operator++() { return ++index_, *this; }
        const_iterator operator++(int) { return const_iterator(list_, index_++); }
        const_iterator& operator--() { return --index_, *this; }
        const_iterator operator--(int) { return const_iterator(list_, index_--); }
        const_iterator& operator+=(difference_type offset) {
            index_ += static_cast<std::size_t>(offset);
            return *this;
        }
        const_iterator& operator-=(difference_type offset) { return *this += -offset; }
        friend const_iterator operator+(const_iterator it, difference_type offset) { return it += offset; }
        friend const_iterator operator+(difference_type offset, const_iterator it) { return it += offset; }
        friend const_iterator operator-(const_iterator it, difference_type offset) { return it -= offset; }
        friend difference_type operator-(const const_iterator& a, const const_iterator& b) {
            return static_cast<difference_type>(a.index_) - static_cast<difference_type>(b.index_);
        }
        friend bool operator==(const const_iterator& a, const const_iterator& b) {
            return a.index_ == b.index_;
        }
        friend auto operator<=>(const const_iterator& a, const const_iterator& b) {
            return a.index_ <=> b.index_;
        }
        std::size_t index() const { return index_; }

    private:
        friend class WindowList;
        const_iterator(const WindowList* list, std::size_t index) : list_(list), index_(index) {}
        const WindowList* list_ = nullptr;
        std::size_t index_ = 0;
    };
    using value_type = Window;
    using size_type = std::size_t;
    using iterator = const_iterator;

    WindowList() = default;
    // Copies each window once into a shared record.
    WindowList(std::vector<Window> windows);  // NOLINT(google-explicit-constructor): a list of records
    WindowList(std::initializer_list<Window> windows);
    // Takes the records over.
    explicit WindowList(std::vector<WindowRef> windows);

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    const Window& operator[](std::size_t index) const { return *ref(index); }
    const Window& front() const { return (*this)[0]; }
    const Window& back() const { return (*this)[size_ - 1]; }
    // The shared record at `index`.
    const WindowRef& ref(std::size_t index) const;
    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, size_); }

    // This list with `window` after its last window. Shares this list's windows; costs one pointer
    // when this list is the newest of its storage, a copy of the pointers otherwise.
    WindowList appending(WindowRef window) const;
    // This list with the window at `index` (which must be below size()) replaced by `window`.
    // Shares this list's windows; see the class comment for the cost.
    WindowList replacing(std::size_t index, WindowRef window) const;
    // The shared records, in order.
    std::vector<WindowRef> refs() const;

    // True when both lists read the same storage (for tests of the sharing).
    bool sharesStorageWith(const WindowList& other) const { return storage_ && storage_ == other.storage_; }

private:
    WindowList(std::shared_ptr<Storage> storage,
               std::size_t size,
               std::shared_ptr<const Replacements> replacements)
        : storage_(std::move(storage)), size_(size), replacements_(std::move(replacements)) {}

    std::shared_ptr<Storage> storage_;
    std::size_t size_ = 0;
    // Null when no window of the storage is replaced.
    std::shared_ptr<const Replacements> replacements_;
};

}  // namespace velmar
