#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "Application/Model/Process.h"
#include "Application/Model/SortedWindowDataStore.h"
#include "Application/Model/Window.h"
#include "Support/Dispatch/Queue.h"
#include "Support/Logging/Logger.h"

namespace velmar {

// The applications the tracker follows and the windows each of them has. Only the tracking
// controller writes to it; every change it applies is passed on, in the same order, to its sorted
// stores (the most-recently-used order), through which everyone else reads.
//
// `queue` is a concurrent queue used as a reader-writer lock: every change runs as a barrier block
// on it. The two add operations and updateTitle submit their own blocks (holding the store
// weakly), and so does updateIcon; removeProcess and removeWindow do not queue anything: their caller runs them in a barrier
// block on `queue()` (asynchronous for the first, synchronous for the second). Make it with
// std::make_shared.
class WindowDataStore : public std::enable_shared_from_this<WindowDataStore> {
public:
    WindowDataStore(std::vector<std::shared_ptr<SortedWindowDataStore>> sortedDataStores,
                    std::shared_ptr<logging::Logger> log);

    // Adds the window to the application, storing `defaultProcess` first when the application is
    // not held yet. A window whose element is held already is not added again; it only passes on a
    // new, non-empty title.
    void add(const Window& window, Pid toProcessWithPID, const Process& defaultProcess);
    // Stores the application unless one with its identifier is held already.
    void add(const Process& process);
    // Replaces, in place, every held window whose element is `with`'s element.
    void updateTitle(const Window& window, const Window& with);
    // The application shows another icon: its record, and the sorted stores' records of it, carry
    // `icon` from now on. Nothing changes when the application is not held or already has it.
    void updateIcon(Pid pid, std::optional<platform::Bitmap> icon);

    // To be run inside a barrier block on queue(). Returns the record it removed, if any.
    std::optional<Process> removeProcess(Pid pid);
    // To be run inside a synchronous barrier block on queue(): removes every window of the
    // application with that number and returns the one that stood first.
    std::optional<Window> removeWindow(WindowID windowID, Pid pid);

    // Reads for the latest-window retrievers and for diagnostics; synchronous, never from a block
    // running on queue().
    std::optional<Window> latestWindow(Pid pid, WindowID windowID);
    std::optional<Process> process(Pid pid);
    std::vector<Process> processes();

    // Whoever takes the queue may submit to it: adds made after that get a block after theirs.
    const dispatch::QueueRef& queue() const {
        std::lock_guard lock(submitMutex_);
        openAdds_.reset();
        return queue_;
    }

private:
    // Where the windows of one application's current record stand in its list. The tracker re-adds
    // every window of an application whenever it re-reads it, a title change replaces one window,
    // and a title observer reads its window back; one application may have thousands, so none of
    // these walks the list.
    struct Positions {
        // Every window that has an element, by element. The store never holds two windows of one
        // application with equal elements (see ambiguousElements_ for records that came in so).
        std::unordered_map<platform::ax::Element, std::size_t> byElement;
        // The first window with each number.
        std::unordered_map<WindowID, std::size_t> firstByNumber;
    };

    struct PendingAdd {
        Window window;
        Pid toProcessWithPID;
        Process defaultProcess;
    };

    // Submits a block to the queue; every submission of the store goes through here.
    void submit(dispatch::Work work);
    void runAdds(const std::vector<PendingAdd>& adds);
    void doAdd(const Window& window, Pid toProcessWithPID, const Process& defaultProcess);
    void doUpdateTitle(const WindowRef& window, const WindowRef& with);
    // Indexes the windows of a record just stored for its application, or of its list after a
    // removal moved windows up.
    void indexWindows(const Process& process);

    // Each application's current record, shared with the sorted stores: a change stores a new record
    // and leaves the old one to those that hold it.
    std::unordered_map<Pid, ProcessRef> processMap_;
    std::unordered_map<Pid, Positions> positions_;
    // Applications whose record came in holding windows with equal elements (never through the
    // store's own adds): a title change there compares every window's element.
    std::unordered_set<Pid> ambiguousElements_;
    const std::vector<std::shared_ptr<SortedWindowDataStore>> sortedDataStores_;
    std::shared_ptr<logging::Logger> log_;
    dispatch::QueueRef queue_;

    // Adds that follow one another with nothing else submitted in between share one barrier block:
    // the tracker re-adds an application's windows on each of its notifications, and a block per
    // window would cost the queue (and the worker pool's lock) once per window. Everything on the
    // queue still runs in the order it was submitted.
    mutable std::mutex submitMutex_;
    // The adds of the block queued last, while nothing was submitted after it.
    mutable std::shared_ptr<std::vector<PendingAdd>> openAdds_;
};

}  // namespace velmar
