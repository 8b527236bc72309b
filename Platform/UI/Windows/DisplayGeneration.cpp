/*
 * Keeps one atomic count of changes and, beside it, enough history to tell whether everything
 * since a given count was only layer pictures. Both counting functions move the count on first and
 * then wake the stored listener if its flag is up. The reader compares counts and asks for the
 * history, and may leave one listener, which is taken out of its slot before it is called.
 */
#include "Platform/UI/Windows/DisplayGeneration.h"

#include <atomic>
#include <deque>
#include <mutex>
#include <utility>

namespace platform::ui {

namespace {

std::atomic<std::uint64_t> displayGenerationCount{0};
// Set while a listener waits, so that counting stays one atomic add when nobody listens.
std::atomic<bool> displayListenerWaits{false};
std::mutex displayListenerMutex;
std::function<void()> displayListener;

// The count of the last change that was not only a layer's picture.
std::atomic<std::uint64_t> lastOtherChange{0};
// The latest picture changes, with their counts; older ones are dropped, and then tell nothing.
struct PictureChange {
    std::uint64_t generation;
    const void* layer;
};
constexpr std::size_t keptPictureChanges = 16;
std::mutex pictureChangesMutex;
std::deque<PictureChange> pictureChanges;
std::uint64_t droppedPictureChange = 0;

// The exchange under the lock hands the listener to one thread only, even when two changes race.
// It runs after the lock is released, so it may register itself again without deadlock.
void callDisplayListener() {
    std::function<void()> listener;
    {
        std::lock_guard lock(displayListenerMutex);
        listener = std::exchange(displayListener, nullptr);
        displayListenerWaits.store(false, std::memory_order_relaxed);
    }
    if (listener) {
        listener();
    }
}

}  // namespace

std::uint64_t displayGeneration() {
    return displayGenerationCount.load(std::memory_order_relaxed);
}

void displayMayHaveChanged() {
    const std::uint64_t generation = displayGenerationCount.fetch_add(1, std::memory_order_seq_cst) + 1;
    std::uint64_t last = lastOtherChange.load(std::memory_order_relaxed);
    // Raises the value and never lowers it: if another thread already stored 8, a thread holding 7
    // leaves the loop without writing.
    while (last < generation &&
           !lastOtherChange.compare_exchange_weak(last, generation, std::memory_order_seq_cst)) {
    }
    if (displayListenerWaits.load(std::memory_order_seq_cst)) {
        callDisplayListener();
    }
}

void layerPictureMayHaveChanged(const void* layer) {
    {
        std::lock_guard lock(pictureChangesMutex);
        // Counting inside the lock keeps the queue in ascending order of count, so the front is
        // the oldest entry.
        const std::uint64_t generation = displayGenerationCount.fetch_add(1, std::memory_order_seq_cst) + 1;
        pictureChanges.push_back({generation, layer});
        if (pictureChanges.size() > keptPictureChanges) {
            // After picture changes 1 to 17, entry 1 is dropped: a question since 0 gets no
            // answer, one since 1 still gets all 16.
            droppedPictureChange = pictureChanges.front().generation;
            pictureChanges.pop_front();
        }
    }
    if (displayListenerWaits.load(std::memory_order_seq_cst)) {
        callDisplayListener();
    }
}

std::optional<std::vector<const void*>> pictureChangesSince(std::uint64_t seenGeneration) {
    if (lastOtherChange.load(std::memory_order_seq_cst) > seenGeneration) {
        return std::nullopt;
    }
    std::lock_guard lock(pictureChangesMutex);
    if (droppedPictureChange > seenGeneration) {
        return std::nullopt;
    }
    // A layer that changed twice is listed twice, and an empty list means that nothing was
    // counted, unlike nullopt.
    std::vector<const void*> layers;
    for (const PictureChange& change : pictureChanges) {
        if (change.generation > seenGeneration) {
            layers.push_back(change.layer);
        }
    }
    return layers;
}

void callOnNextDisplayChange(std::uint64_t seenGeneration, std::function<void()> listener) {
    {
        std::lock_guard lock(displayListenerMutex);
        displayListener = std::move(listener);
        // The flag is stored before the count is read, while a counting thread adds before it
        // reads the flag. With sequentially consistent order at least one side sees the other.
        displayListenerWaits.store(static_cast<bool>(displayListener), std::memory_order_seq_cst);
    }
    // A change counted between reading `seenGeneration` and setting the listener is not missed.
    if (displayGenerationCount.load(std::memory_order_seq_cst) != seenGeneration) {
        callDisplayListener();
    }
}

}  // namespace platform::ui
