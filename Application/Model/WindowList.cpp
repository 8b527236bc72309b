#include "Application/Model/WindowList.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace velmar {

// Chunks of doubling size (8, 16, 32, ... slots): a slot never moves once written, and the table of
// chunks never grows, so a reader of a shorter list never races with the writer of the next slot.
class WindowList::Storage {
public:
    static constexpr std::size_t firstChunk = 8;

    const WindowRef& at(std::size_t index) const {
        auto [chunk, offset] = locate(index);
        return chunks_[chunk][offset];
    }

    // Writes the slot `index`, which the caller has claimed.
    void put(std::size_t index, WindowRef window) {
        auto [chunk, offset] = locate(index);
        if (!chunks_[chunk]) {
            chunks_[chunk] = std::make_unique<WindowRef[]>(firstChunk << chunk);
        }
        chunks_[chunk][offset] = std::move(window);
    }

    // Claims the slot after the first `size` slots for one writer; false when another list of this
    // storage has claimed it already.
    bool claim(std::size_t size) {
        std::size_t expected = size;
        return claimed_.compare_exchange_strong(expected, size + 1, std::memory_order_acq_rel);
    }

    // For a new storage that its maker fills alone.
    void setClaimed(std::size_t size) { claimed_.store(size, std::memory_order_relaxed); }

private:
    static std::pair<std::size_t, std::size_t> locate(std::size_t index) {
        std::size_t chunk = static_cast<std::size_t>(std::bit_width(index / firstChunk + 1)) - 1;
        std::size_t start = firstChunk * ((std::size_t{1} << chunk) - 1);
        return {chunk, index - start};
    }

    std::array<std::unique_ptr<WindowRef[]>, 48> chunks_;
    std::atomic<std::size_t> claimed_{0};
};

WindowList::WindowList(std::vector<Window> windows) {
    if (windows.empty()) {
        return;
    }
    storage_ = std::make_shared<Storage>();
    for (Window& window : windows) {
        storage_->put(size_++, std::make_shared<const Window>(std::move(window)));
    }
    storage_->setClaimed(size_);
}

WindowList::WindowList(std::initializer_list<Window> windows) : WindowList(std::vector<Window>(windows)) {}

WindowList::WindowList(std::vector<WindowRef> windows) {
    if (windows.empty()) {
        return;
    }
    storage_ = std::make_shared<Storage>();
    for (WindowRef& window : windows) {
        storage_->put(size_++, std::move(window));
    }
    storage_->setClaimed(size_);
}

const WindowRef& WindowList::ref(std::size_t index) const {
    if (replacements_) {
        auto found = std::lower_bound(replacements_->begin(), replacements_->end(), index,
                                      [](const std::pair<std::size_t, WindowRef>& entry, std::size_t key) {
                                          return entry.first < key;
                                      });
        if (found != replacements_->end() && found->first == index) {
            return found->second;
        }
    }
    return storage_->at(index);
}

WindowList WindowList::appending(WindowRef window) const {
    if (storage_ && storage_->claim(size_)) {
        storage_->put(size_, std::move(window));
        // The replacements all lie below the old length, so they hold for the longer list too.
        return WindowList(storage_, size_ + 1, replacements_);
    }
    std::vector<WindowRef> windows = refs();
    windows.push_back(std::move(window));
    return WindowList(std::move(windows));
}

WindowList WindowList::replacing(std::size_t index, WindowRef window) const {
    const std::size_t held = replacements_ ? replacements_->size() : 0;
    // About the square root of the length: a replacement copies at most that many pointers, and
    // the copy of the whole list that comes once so many were made costs as much again per
    // replacement.
    const auto limit =
        std::max<std::size_t>(8, static_cast<std::size_t>(std::sqrt(static_cast<double>(size_))));
    if (held >= limit) {
        std::vector<WindowRef> windows = refs();
        windows[index] = std::move(window);
        return WindowList(std::move(windows));
    }
    auto replacements = std::make_shared<Replacements>();
    replacements->reserve(held + 1);
    bool placed = false;
    if (replacements_) {
        for (const auto& entry : *replacements_) {
            if (!placed && entry.first >= index) {
                replacements->emplace_back(index, std::move(window));
                placed = true;
                if (entry.first == index) {
                    continue;
                }
            }
            replacements->push_back(entry);
        }
    }
    if (!placed) {
        replacements->emplace_back(index, std::move(window));
    }
    return WindowList(storage_, size_, std::move(replacements));
}

std::vector<WindowRef> WindowList::refs() const {
    std::vector<WindowRef> windows;
    windows.reserve(size_ + 1);
    for (std::size_t index = 0; index < size_; ++index) {
        windows.push_back(storage_->at(index));
    }
    if (replacements_) {
        for (const auto& [index, window] : *replacements_) {
            windows[index] = window;
        }
    }
    return windows;
}

}  // namespace velmar
