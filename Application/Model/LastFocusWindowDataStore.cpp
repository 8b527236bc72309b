/*
 * Keeps two orders with the most recent first: processes, each with its own windows, and all
 * windows together. Changes go through write() as barrier blocks, so they run one at a time in
 * call order, and a read on the same queue sees the changes queued before it. A process must be
 * added before its windows. A window is placed by the clock value of its last use or, until it is
 * first focused, by a rank given at the start. Focus that arrives before its window is remembered
 * until the window is added.
 */
#include "Application/Model/LastFocusWindowDataStore.h"

#include <algorithm>

namespace velmar {

LastFocusWindowDataStore::LastFocusWindowDataStore()
    : queue_(dispatch::Queue::concurrent("lastFocusWindowDataStoreQueue")) {}

// Queues a change and returns at once. The weak reference keeps a waiting change from prolonging
// the store's life; once the store is gone, the change is dropped. The store must be owned by a
// shared pointer, or that reference is empty and nothing is written.
template <class F>
void LastFocusWindowDataStore::write(F change) {
    queue_->async(
        [weakSelf = weak_from_this(), change = std::move(change)]() mutable {
            if (auto self = weakSelf.lock()) {
                // The barrier keeps readers out until the change is done, so none can rebuild the
                // list from the old order in between.
                self->discardSnapshot();
                change(*self);
            }
        },
        /*barrier=*/true);
}

// Puts a window into an order by its start rank, whatever order the windows arrive in. With ranks
// 0 and 2 placed, rank 1 finds 2 as the next higher one and goes just before it. A window without
// a rank is new and goes to the front.
void LastFocusWindowDataStore::RankedPlaces::insert(SortedSet& order,
                                                    SortedRef entry,
                                                    std::optional<std::size_t> rank) {
    const WindowID windowID = entry->id;
    if (!rank) {
        order.insertFront(std::move(entry));
        return;
    }
    // Leaves both maps alone for a window already placed, so that they keep matching each other
    // one to one.
    if (order.contains(windowID)) {
        return;
    }
    // Before the ranked window that follows it, or last when none does.
    auto next = byRank.upper_bound(*rank);
    if (next == byRank.end()) {
        order.insertBefore(windowID, std::move(entry));  // no entry has its own key yet: at the back
    } else {
        order.insertBefore(next->second, std::move(entry));
    }
    byRank.emplace(*rank, windowID);
    rankOf.emplace(windowID, *rank);
}

// Drops the rank from both maps but leaves the window where it is. Later ranked windows then no
// longer line up against it.
void LastFocusWindowDataStore::RankedPlaces::forget(WindowID windowID) {
    auto found = rankOf.find(windowID);
    if (found != rankOf.end()) {
        byRank.erase(found->second);
        rankOf.erase(found);
    }
}

// A process with a known pid is ignored: its first record, position and windows stay.
void LastFocusWindowDataStore::add(ProcessRef process) {
    write([process = std::move(process)](LastFocusWindowDataStore& self) {
        self.processes_.insertFront(SortedProcess{process->pid, process, {}, {}});
    });
}

void LastFocusWindowDataStore::add(WindowRef window, ProcessRef toProcess) {
    write([window = std::move(window), toProcess = std::move(toProcess)](LastFocusWindowDataStore& self) {
        SortedProcess* entry = self.processes_.find(toProcess->pid);
        // Without its process the window is dropped, but any rank or early focus stays noted for a
        // later add.
        if (entry == nullptr) {
            return;
        }
        const WindowID windowID = window->windowID;
        std::optional<std::size_t> rank;
        std::optional<std::uint64_t> focusedAt;
        // Only a window new to the overall order uses up its notes. Adding a stored window again
        // finds no rank or focus and leaves its place as it is.
        const bool fresh = !self.windows_.contains(windowID);
        if (fresh) {
            if (auto found = self.startRanks_.find(windowID); found != self.startRanks_.end()) {
                rank = found->second;
                self.startRanks_.erase(found);
            }
            if (auto found = self.focusedBeforeAdded_.find(windowID);
                found != self.focusedBeforeAdded_.end()) {
                focusedAt = found->second.at;  // focused since the start: its rank no longer counts
                self.focusedBeforeAdded_.erase(found);
            }
            // The number is in use again, so focus on it counts once more.
            self.removedNumbers_.erase(windowID);
        }
        auto sorted = std::make_shared<const Sorted>(Sorted{windowID, window, toProcess});
        // Focus that came first decides the place, in both orders alike, and its old clock value
        // is kept as the last use.
        if (focusedAt) {
            self.insertByUse(entry->windows, sorted, *focusedAt);
            self.insertByUse(self.windows_, std::move(sorted), *focusedAt);
            self.usedAt_[windowID] = *focusedAt;
            return;
        }
        entry->ranked.insert(entry->windows, sorted, rank);
        self.ranked_.insert(self.windows_, std::move(sorted), rank);
        // A new window without a rank counts as used now, to match its place at the front. Ranked
        // windows get no clock value until they are focused.
        if (fresh && !rank) {
            self.usedAt_[windowID] = ++self.clock_;
        }
    });
}

// Walks from the front to the first window used earlier and inserts before it. A window without a
// clock value has only a start rank and counts as older than any use. With uses 7, 6 and 3 in the
// order, a window used at 5 goes between 6 and 3.
void LastFocusWindowDataStore::insertByUse(SortedSet& order, SortedRef entry, std::uint64_t usedAt) const {
    for (const SortedRef& placed : order) {
        auto found = usedAt_.find(placed->id);
        if (found == usedAt_.end() || found->second < usedAt) {
            order.insertBefore(placed->id, std::move(entry));
            return;
        }
    }
    const WindowID windowID = entry->id;
    order.insertBefore(windowID, std::move(entry));  // no entry has its own key yet: at the back
}

template <class Map, class When>
void LastFocusWindowDataStore::keepLatest(Map& kept, When when) {
    // Callers add at most one entry before each call, so dropping the single oldest one is enough
    // to hold the limit.
    if (kept.size() > kFocusedBeforeAddedKept) {
        kept.erase(std::min_element(kept.begin(), kept.end(), [&when](const auto& a, const auto& b) {
            return when(a.second) < when(b.second);
        }));
    }
}

// Only notes the ranks; add() applies them as the windows arrive. Windows already stored keep
// their place and get no rank.
void LastFocusWindowDataStore::rankWindowsOpenAtStart(std::vector<WindowID> frontToBack) {
    write([frontToBack = std::move(frontToBack)](LastFocusWindowDataStore& self) {
        // Ranks from an earlier start that no window has claimed are void.
        self.startRanks_.clear();
        // Ranks go on from those already given, so a later start ranks its windows behind them.
        std::size_t rank = self.ranked_.byRank.empty() ? 0 : self.ranked_.byRank.rbegin()->first + 1;
        // If the highest rank still held is 4, the first window not yet stored gets 5 and the next
        // one 6.
        for (WindowID windowID : frontToBack) {
            if (!self.windows_.contains(windowID)) {
                self.startRanks_.emplace(windowID, rank++);
            }
        }
    });
}

// Swaps in a new window record at the same place in both orders, without counting as a use. A
// window that is not stored is ignored.
void LastFocusWindowDataStore::update(WindowRef window, WindowRef with) {
    write([window = std::move(window), with = std::move(with)](LastFocusWindowDataStore& self) {
        if (SortedProcess* entry = self.processes_.find(window->pid)) {
            if (entry->windows.contains(window->windowID)) {
                entry->windows.replace(window->windowID, std::make_shared<const Sorted>(
                                                             Sorted{with->windowID, with, entry->process}));
            }
        }
        if (const SortedRef* replaced = self.windows_.find(window->windowID)) {
            // Taken out before the replacement, which lets go of the entry it is read from.
            ProcessRef process = (*replaced)->process;
            self.windows_.replace(window->windowID, std::make_shared<const Sorted>(
                                                        Sorted{with->windowID, with, std::move(process)}));
        }
    });
}

void LastFocusWindowDataStore::remove(WindowID windowID, Pid pid) {
    write([windowID, pid](LastFocusWindowDataStore& self) {
        // Whether or not the window was ever added: the next window with this number is another.
        self.focusedBeforeAdded_.erase(windowID);
        self.startRanks_.erase(windowID);
        // Remembers the number so that a late focus report for the closed window is not kept as
        // early focus for a later window with the same number.
        self.removedNumbers_[windowID] = ++self.clock_;
        keepLatest(self.removedNumbers_, [](std::uint64_t removedAt) { return removedAt; });
        SortedProcess* entry = self.processes_.find(pid);
        if (entry == nullptr) {
            return;
        }
        entry->windows.remove(windowID);
        entry->ranked.forget(windowID);
        self.windows_.remove(windowID);
        self.ranked_.forget(windowID);
        self.usedAt_.erase(windowID);
    });
}

// Process records are shared and immutable, so a new icon means new copies. Readers that already
// hold the old records keep the old icon. No position changes.
void LastFocusWindowDataStore::updateIcon(Pid pid, std::optional<platform::Bitmap> icon) {
    write([pid, icon = std::move(icon)](LastFocusWindowDataStore& self) {
        SortedProcess* entry = self.processes_.find(pid);
        if (entry == nullptr) {
            return;
        }
        auto withIcon = [&icon](const ProcessRef& process) {
            Process copy = *process;  // shares the window list
            copy.icon = icon;
            return std::make_shared<const Process>(std::move(copy));
        };
        entry->process = withIcon(entry->process);
        // The iterator moves on before the entry is replaced. Replacing keeps the list node, so
        // the walk stays valid.
        for (auto next = entry->windows.begin(); next != entry->windows.end();) {
            // A reference of its own: replacing the entry in place lets go of the old one.
            const SortedRef window = *next++;
            auto updated = std::make_shared<const Sorted>(Sorted{window->id, window->window, withIcon(window->process)});
            if (const SortedRef* ordered = self.windows_.find(window->id)) {
                // Both orders hold the very same entry until a title change gives each its own.
                if (*ordered == window) {
                    self.windows_.replace(window->id, updated);
                } else {
                    const SortedRef held = *ordered;
                    // Keeps the window record this order holds. If both entries shared a process
                    // record they share the new copy too; otherwise this one gets a copy of its
                    // own.
                    self.windows_.replace(window->id,
                                          std::make_shared<const Sorted>(Sorted{
                                              held->id, held->window,
                                              held->process == window->process ? updated->process
                                                                               : withIcon(held->process)}));
                }
            }
            entry->windows.replace(window->id, std::move(updated));
        }
    });
}

void LastFocusWindowDataStore::remove(Pid processWithPid) {
    write([processWithPid](LastFocusWindowDataStore& self) {
        // Done before the lookup, so focus noted for a process that was never added is cleared as
        // well.
        std::erase_if(self.focusedBeforeAdded_,
                      [processWithPid](const auto& early) { return early.second.pid == processWithPid; });
        const SortedProcess* entry = self.processes_.find(processWithPid);
        if (entry == nullptr) {
            return;
        }
        // The process's own list names the windows to take out of the overall order, so the
        // process entry must be removed last.
        for (const SortedRef& window : entry->windows) {
            self.windows_.remove(window->id);
            self.ranked_.forget(window->id);
            self.usedAt_.erase(window->id);
        }
        self.processes_.remove(processWithPid);
    });
}

// Moves only the process; its windows keep their places in the overall order. An unknown pid
// changes nothing.
void LastFocusWindowDataStore::processFocused(Pid pid) {
    write([pid](LastFocusWindowDataStore& self) { self.processes_.moveToFront(pid); });
}

// Moves a stored window to the front of both orders and ends its start rank, since its place now
// follows from use. The process itself does not move.
void LastFocusWindowDataStore::windowFocused(WindowID windowID, Pid pid) {
    write([windowID, pid](LastFocusWindowDataStore& self) {
        const std::uint64_t now = ++self.clock_;
        // The window may still be on its way in, so the time of its focus is kept for add(). A
        // later focus overwrites an earlier one. Numbers remembered as removed are skipped.
        if (!self.windows_.contains(windowID)) {
            if (!self.removedNumbers_.contains(windowID)) {
                self.focusedBeforeAdded_[windowID] = EarlyFocus{now, pid};
                keepLatest(self.focusedBeforeAdded_, [](const EarlyFocus& early) { return early.at; });
            }
            return;
        }
        if (SortedProcess* entry = self.processes_.find(pid)) {
            entry->windows.moveToFront(windowID);
            entry->ranked.forget(windowID);
        }
        self.windows_.moveToFront(windowID);
        self.ranked_.forget(windowID);
        self.usedAt_[windowID] = now;
    });
}

// Returns the caller's own copy of the pairs, which later changes do not touch.
std::vector<std::pair<ProcessRef, WindowRef>> LastFocusWindowDataStore::sortedWindows() {
    return queue_->sync([this] {
        const std::shared_ptr<const Pairs> pairs = snapshot();
        Pairs result;
        result.reserve(pairs->size());
        // Each copy counts a reference in the records' own blocks, which lie all over the heap:
        // asking for the blocks of pairs further on overlaps those misses instead of taking them
        // one at a time.
        constexpr std::size_t ahead = 16;
        const std::size_t count = pairs->size();
        for (std::size_t index = 0; index < count; ++index) {
            // Stops asking ahead for the last 16 pairs, where the index would run past the end.
            if (index + ahead < count) {
                __builtin_prefetch((*pairs)[index + ahead].first.get(), 1);
                __builtin_prefetch((*pairs)[index + ahead].second.get(), 1);
            }
            result.push_back((*pairs)[index]);
        }
        return result;
    });
}

// Builds the list on the first read after a change and hands the same one to later reads.
std::shared_ptr<const LastFocusWindowDataStore::Pairs> LastFocusWindowDataStore::snapshot() {
    // Reads can run side by side on the concurrent queue, so the lock lets just one of them build
    // the list.
    std::lock_guard lock(snapshotMutex_);
    if (!snapshot_) {
        auto pairs = std::make_shared<Pairs>();
        pairs->reserve(windows_.size());
        for (const SortedRef& entry : windows_) {
            // Both records are present in every entry of the window order.
            pairs->emplace_back(entry->process, entry->window);
        }
        snapshot_ = std::move(pairs);
    }
    return snapshot_;
}

void LastFocusWindowDataStore::discardSnapshot() {
    std::lock_guard lock(snapshotMutex_);
    snapshot_.reset();
}

// Includes processes that have no windows, which sortedWindows() cannot show.
std::vector<Pid> LastFocusWindowDataStore::sortedProcessIdentifiers() {
    return queue_->sync([this] {
        std::vector<Pid> result;
        result.reserve(processes_.size());
        for (const SortedProcess& entry : processes_) {
            result.push_back(entry.pid);
        }
        return result;
    });
}

}  // namespace velmar
