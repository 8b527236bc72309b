#include "Application/Search/RowBlockMemory.h"

#include <mutex>
#include <vector>

namespace velmar {
namespace {

struct Kept {
    std::mutex mutex;
    std::vector<RowBlockMemory::Buffer> buffers;  // most recently given last
    std::size_t bytes = 0;
};

Kept& kept() {
    static Kept* instance = new Kept();  // never destroyed: blocks may be released during exit
    return *instance;
}

}  // namespace

RowBlockMemory::Buffer RowBlockMemory::take(std::size_t size) {
    auto& store = kept();
    {
        std::lock_guard lock(store.mutex);
        for (auto buffer = store.buffers.rbegin(); buffer != store.buffers.rend(); ++buffer) {
            // Up to a quarter larger: blocks of one search have one size, of the next a similar one.
            if (buffer->size >= size && buffer->size - size <= size / 4) {
                Buffer found = std::move(*buffer);
                store.buffers.erase(std::next(buffer).base());
                store.bytes -= found.size;
                return found;
            }
        }
    }
    return Buffer{std::make_unique_for_overwrite<std::byte[]>(size), size};
}

void RowBlockMemory::give(Buffer buffer) {
    if (!buffer.bytes) {
        return;
    }
    auto& store = kept();
    std::lock_guard lock(store.mutex);
    if (store.bytes + buffer.size > capacity) {
        return;  // freed when `buffer` goes
    }
    store.bytes += buffer.size;
    store.buffers.push_back(std::move(buffer));
}

void RowBlockMemory::releaseKept() {
    auto& store = kept();
    std::vector<Buffer> released;
    {
        std::lock_guard lock(store.mutex);
        released.swap(store.buffers);
        store.bytes = 0;
    }
}

std::size_t RowBlockMemory::keptBytes() {
    auto& store = kept();
    std::lock_guard lock(store.mutex);
    return store.bytes;
}

}  // namespace velmar
