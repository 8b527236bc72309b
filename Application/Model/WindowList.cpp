#include "Application/Model/WindowList.h"

#include <bit>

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
    return storage_->at(index);
}

WindowList WindowList::appending(WindowRef window) const {
    if (storage_ && storage_->claim(size_)) {
        storage_->put(size_, std::move(window));
        return WindowList(storage_, size_ + 1);
    }
    std::vector<WindowRef> windows = refs();
    windows.push_back(std::move(window));
    return WindowList(std::move(windows));
}

std::vector<WindowRef> WindowList::refs() const {
    std::vector<WindowRef> windows;
    windows.reserve(size_ + 1);
    for (std::size_t index = 0; index < size_; ++index) {
        windows.push_back(ref(index));
    }
    return windows;
}

}  // namespace velmar
