#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Application/Model/KeyedOrderedSet.h"
#include "Application/Model/SortedWindowDataStore.h"
#include "Support/Dispatch/Queue.h"

namespace velmar {

// The most-recently-used order of windows and of applications. The window store feeds it; focus
// changes (and the switcher, when it raises a window) move an application or a window to the front.
//
// Every write is a barrier block on `queue`, run in submission order and never beside a read;
// sortedWindows() is a synchronous read that sees every write submitted before it. A queued write
// holds the store weakly. Make it with std::make_shared.
class LastFocusWindowDataStore final : public SortedWindowDataStore,
                                       public std::enable_shared_from_this<LastFocusWindowDataStore> {
public:
    LastFocusWindowDataStore();

    // Inserts the application at the front of the application order, unless it is known already.
    void add(ProcessRef process) override;
    // Inserts the window at the front of its application's windows and of the window order; a window
    // of an application that was never added is recorded nowhere.
    void add(WindowRef window, ProcessRef toProcess) override;
    void remove(Pid processWithPid) override;
    // Replaces the window's entry in place: the order does not change.
    void update(WindowRef window, WindowRef with) override;
    // Nothing happens when the application has no entry.
    // Also forgets the number's focus or start rank from before an add, whether or not the
    // application has an entry.
    void remove(WindowID windowID, Pid pid) override;
    // Replaces the application's record and each of its windows' records in place, with the icon;
    // the order does not change.
    void updateIcon(Pid pid, std::optional<platform::Bitmap> icon) override;
    // Most recently focused (or added) first. The application order plays no part. Copies one pair
    // of pointers per window, from a snapshot of the order that the next write discards.
    std::vector<std::pair<ProcessRef, WindowRef>> sortedWindows() override;

    // Moves the application to the front of the application order; the window order stays.
    void processFocused(Pid pid);
    // Moves the window to the front of its application's windows and of the window order, also when
    // the application has no entry; the application order stays. A window focused before the window
    // store hands it over (focus and the window's intake travel apart) takes its place when it is
    // added: behind the windows focused or added after that focus, in front of the rest. A focus
    // that comes after its window's number was removed is the closed window's and counts for nothing.
    void windowFocused(WindowID windowID, Pid pid);

    // The window server's order, front to back, of the windows open when tracking starts. The order
    // of use before the start is unknown, and the screen's order is its best record: each of these
    // windows, when it is added, takes its place among the others of the list instead of the front,
    // behind every window opened or focused since (those stay in front, as always). Without it the
    // order would start as the reverse of the order in which tracking happens to find the windows.
    // Focusing such a window ends its ranking: it moves to the front like any other.
    void rankWindowsOpenAtStart(std::vector<WindowID> frontToBack);

    // The application order, most recently focused first (for diagnostics and tests).
    std::vector<Pid> sortedProcessIdentifiers();

    const dispatch::QueueRef& queue() const { return queue_; }

private:
    // Both records are the shared ones the window store handed over: the window as last added or
    // updated, and the application record that came with the window when it was added.
    struct Sorted {
        WindowID id = 0;
        WindowRef window;
        ProcessRef process;
    };
    using SortedRef = std::shared_ptr<const Sorted>;
    struct SortedKey {
        WindowID operator()(const SortedRef& entry) const { return entry->id; }
    };
    using SortedSet = KeyedOrderedSet<WindowID, SortedRef, SortedKey>;

    // The windows of one order that were placed by their rank at start and not focused since: they
    // are the order's last entries, in rank order, behind every other window.
    struct RankedPlaces {
        std::map<std::size_t, WindowID> byRank;
        std::unordered_map<WindowID, std::size_t> rankOf;

        // Inserts the entry among the ranked ones by `rank`, or at the front without a rank.
        void insert(SortedSet& order, SortedRef entry, std::optional<std::size_t> rank);
        void forget(WindowID windowID);
    };

    struct SortedProcess {
        Pid pid = 0;
        ProcessRef process;
        SortedSet windows;
        RankedPlaces ranked;
    };
    struct SortedProcessKey {
        Pid operator()(const SortedProcess& entry) const { return entry.pid; }
    };

    // Runs `change(*this)` as a barrier block on the queue, if the store still exists by then.
    template <class F>
    void write(F change);

    using Pairs = std::vector<std::pair<ProcessRef, WindowRef>>;
    // The pairs of `windows_` in order, made by the first read after a write. Walking the order's
    // entries, each in a node of its own, costs a cache miss after another once the order outgrows
    // the caches; the switcher reads the whole order at every keystroke with no write in between,
    // and a copy of a contiguous list can fetch ahead.
    std::shared_ptr<const Pairs> snapshot();
    void discardSnapshot();

    KeyedOrderedSet<Pid, SortedProcess, SortedProcessKey> processes_;
    SortedSet windows_;
    // Reads run side by side, so the one that makes the snapshot holds this lock; writes, which
    // run alone, take it too to discard it.
    std::mutex snapshotMutex_;
    std::shared_ptr<const Pairs> snapshot_;
    RankedPlaces ranked_;
    // When each window of the order was last focused or added, on one clock that counts both: the
    // order is the windows by these, latest first (ranked windows have none and come last).
    std::uint64_t clock_ = 0;
    std::unordered_map<WindowID, std::uint64_t> usedAt_;
    // Windows focused before they were added, with when and by which application. A record goes
    // with its window's number or its application: a window that is gone, and a late focus of one,
    // must not place the next window that gets the number. A window that is never added (one the
    // window store does not take) and never removed leaves its record behind, so only the latest
    // are kept.
    struct EarlyFocus {
        std::uint64_t at = 0;
        Pid pid = 0;
    };
    static constexpr std::size_t kFocusedBeforeAddedKept = 256;
    std::unordered_map<WindowID, EarlyFocus> focusedBeforeAdded_;
    // Numbers removed and not added since, with when: a focus of one of them that comes after its
    // removal is the closed window's, late. Only the latest are kept.
    std::unordered_map<WindowID, std::uint64_t> removedNumbers_;
    // Drops the oldest of `kept` records once there are more than kFocusedBeforeAddedKept.
    template <class Map, class When>
    static void keepLatest(Map& kept, When when);
    // Inserts the entry behind the entries used after `usedAt`, which lead the order.
    void insertByUse(SortedSet& order, SortedRef entry, std::uint64_t usedAt) const;
    // Ranks of the windows open at start that have not been added yet.
    std::unordered_map<WindowID, std::size_t> startRanks_;
    dispatch::QueueRef queue_;
};

}  // namespace velmar
