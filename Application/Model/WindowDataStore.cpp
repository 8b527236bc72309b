/*
 * Keeps one shared immutable record per application, keyed by pid, and passes changes on to the
 * sorted stores. Changes run as barrier blocks on a concurrent queue, so one runs alone while
 * reads may overlap each other. processMap_, positions_ and ambiguousElements_ belong to that
 * queue; submitMutex_ guards only openAdds_ and the order of submission. A change swaps in a new
 * record and then brings positions_ in line, so that lookups by element or number need no scan.
 * Queued blocks hold the store weakly and do nothing once it is gone.
 */
#include "Application/Model/WindowDataStore.h"

#include <algorithm>

#include "Application/Model/ProcessBuilder.h"
#include "Application/Model/WindowBuilder.h"
#include "Platform/Foundation/TextComparison.h"

namespace velmar {

namespace {

bool sameElement(const Window& a, const Window& b) {
    return a.element && b.element && *a.element == *b.element;
}

bool sameTitle(const std::string& a, const std::string& b) {
    return a == b || platform::text::canonicallyEqual(a, b);
}

}  // namespace

WindowDataStore::WindowDataStore(std::vector<std::shared_ptr<SortedWindowDataStore>> sortedDataStores,
                                 std::shared_ptr<logging::Logger> log)
    : sortedDataStores_(std::move(sortedDataStores)),
      log_(std::move(log)),
      queue_(dispatch::Queue::concurrent("dataStoreQueue")) {}

// Closing the open add block and queueing the work happen under one lock, which keeps submission
// order. For add A, add B, updateTitle, add C, the adds of A and B can share one block, the title
// change follows, and C starts a new block behind it.
void WindowDataStore::submit(dispatch::Work work) {
    std::lock_guard lock(submitMutex_);
    openAdds_.reset();
    queue_->async(std::move(work), /*barrier=*/true);
}

// Gathers adds made in a row into one barrier block: the first queues it, later ones only append
// until the block starts or another change is submitted.
void WindowDataStore::add(const Window& window, Pid toProcessWithPID, const Process& defaultProcess) {
    // Under the lock, the block included: an add that joins the open block is then sure to run
    // before whatever anyone submits after it.
    std::lock_guard lock(submitMutex_);
    if (openAdds_) {
        openAdds_->push_back(PendingAdd{window, toProcessWithPID, defaultProcess});
        return;
    }
    openAdds_ = std::make_shared<std::vector<PendingAdd>>();
    openAdds_->push_back(PendingAdd{window, toProcessWithPID, defaultProcess});
    queue_->async(
        [weakSelf = weak_from_this(), adds = openAdds_] {
            if (auto self = weakSelf.lock()) {
                self->runAdds(*adds);
            }
        },
        /*barrier=*/true);
}

void WindowDataStore::runAdds(const std::vector<PendingAdd>& adds) {
    {
        // Nothing joins a block that has started.
        std::lock_guard lock(submitMutex_);
        // By now submit() may have closed this block and a later add may have opened another,
        // which must stay open.
        if (openAdds_.get() == &adds) {
            openAdds_.reset();
        }
    }
    for (const PendingAdd& add : adds) {
        doAdd(add.window, add.toProcessWithPID, add.defaultProcess);
    }
}

// The first record for a pid wins: a second one is dropped and the sorted stores hear nothing of
// it.
void WindowDataStore::add(const Process& process) {
    submit([weakSelf = weak_from_this(), process = std::make_shared<const Process>(process)] {
        auto self = weakSelf.lock();
        if (!self || self->processMap_.contains(process->pid)) {
            return;
        }
        self->processMap_.emplace(process->pid, process);
        self->indexWindows(*process);
        for (const auto& sorted : self->sortedDataStores_) {
            sorted->add(process);
        }
    });
}

void WindowDataStore::updateTitle(const Window& window, const Window& with) {
    submit([weakSelf = weak_from_this(), window = std::make_shared<const Window>(window),
            with = std::make_shared<const Window>(with)] {
        if (auto self = weakSelf.lock()) {
            self->doUpdateTitle(window, with);
        }
    });
}

void WindowDataStore::updateIcon(Pid pid, std::optional<platform::Bitmap> icon) {
    submit([weakSelf = weak_from_this(), pid, icon = std::move(icon)] {
        auto self = weakSelf.lock();
        if (!self) {
            return;
        }
        auto entry = self->processMap_.find(pid);
        if (entry == self->processMap_.end() || entry->second->icon == icon) {
            return;
        }
        Process updated = *entry->second;  // shares the window list
        updated.icon = icon;
        entry->second = std::make_shared<const Process>(std::move(updated));
        for (const auto& sorted : self->sortedDataStores_) {
            sorted->updateIcon(pid, icon);
        }
    });
}

// Adds a window or, when its element is already held, at most updates the stored title.
// defaultProcess serves only when the pid is unknown, and its own pid has to equal
// toProcessWithPID: indexWindows files positions under the record's pid, while the lookups here
// use the parameter.
void WindowDataStore::doAdd(const Window& window, Pid toProcessWithPID, const Process& defaultProcess) {
    auto entry = processMap_.find(toProcessWithPID);
    if (entry == processMap_.end()) {
        entry = processMap_.emplace(toProcessWithPID, std::make_shared<const Process>(defaultProcess)).first;
        indexWindows(*entry->second);
        for (const auto& sorted : sortedDataStores_) {
            sorted->add(entry->second);
        }
    }

    const WindowList& windows = entry->second->windows;
    Positions& positions = positions_[toProcessWithPID];
    // A window without an element matches nothing and is appended.
    auto existing = window.element ? positions.byElement.find(*window.element) : positions.byElement.end();
    if (existing != positions.byElement.end()) {
        // Takes its own pointer, because doUpdateTitle replaces the record whose list this would
        // otherwise refer into.
        const WindowRef existingWindow = windows.ref(existing->second);
        log_->debug(
            [&] {
                return "Skipped adding window=" + describe(window) +
                       " pid=" + std::to_string(toProcessWithPID) +
                       " because matches existingWindow=" + describe(*existingWindow);
            },
            "doAdd(window:toProcessWithPID:defaultProcess:)");
        // An empty title never overwrites a known one: a stored "Inbox" stays when the same
        // element arrives with "".
        if (!window.title.empty() && !sameTitle(window.title, existingWindow->title)) {
            log_->debug(
                [&] {
                    return "Updating existing window title window=" + describe(window) +
                           " existingWindow=" + describe(*existingWindow) +
                           " pid=" + std::to_string(toProcessWithPID);
                },
                "doAdd(window:toProcessWithPID:defaultProcess:)");
            doUpdateTitle(existingWindow,
                          std::make_shared<const Window>(copy(*existingWindow, window.title)));
        }
        return;
    }

    // The longer list shares the shorter one's windows, so the record that goes with this window
    // into the sorted stores costs one pointer per window, not a copy of the application's list.
    const std::size_t position = windows.size();
    auto added = std::make_shared<const Window>(window);
    auto updated = std::make_shared<const Process>(copy(*entry->second, windows.appending(added)));
    entry->second = updated;
    if (window.element) {
        positions.byElement.emplace(*window.element, position);
    }
    // emplace keeps the earlier position when the number is already there, so firstByNumber points
    // at the first such window.
    positions.firstByNumber.emplace(window.windowID, position);
    for (const auto& sorted : sortedDataStores_) {
        sorted->add(added, updated);
    }
}

// Finds the window to replace by the element of `with`, under the pid of `window`. The sorted
// stores get the update whenever the application is known, even if no element matched.
void WindowDataStore::doUpdateTitle(const WindowRef& window, const WindowRef& with) {
    auto entry = processMap_.find(window->pid);
    if (entry == processMap_.end()) {
        return;
    }
    const Positions& positions = positions_[window->pid];
    auto held = with->element ? positions.byElement.find(*with->element) : positions.byElement.end();
    const WindowList& heldWindows = entry->second->windows;
    if (held == positions.byElement.end()) {
        // No window has that element: the list stays as it is (and is shared, not copied).
        entry->second = std::make_shared<const Process>(copy(*entry->second, heldWindows));
    } else if (ambiguousElements_.contains(window->pid)) {
        // Every window with the element is replaced: one pass that copies each pointer once.
        std::vector<WindowRef> windows;
        windows.reserve(heldWindows.size());
        for (std::size_t index = 0; index < heldWindows.size(); ++index) {
            const WindowRef& stored = heldWindows.ref(index);
            windows.push_back(sameElement(*stored, *with) ? with : stored);
        }
        entry->second = std::make_shared<const Process>(copy(*entry->second, WindowList(std::move(windows))));
        indexWindows(*entry->second);  // a replacement may carry another number
    } else {
        // Read before the swap, since heldWindows refers into the record being replaced. A new
        // title alone moves no position, so only a changed number calls for a rebuild.
        const bool renumbered = heldWindows[held->second].windowID != with->windowID;
        entry->second =
            std::make_shared<const Process>(copy(*entry->second, heldWindows.replacing(held->second, with)));
        if (renumbered) {
            indexWindows(*entry->second);
        }
    }
    for (const auto& sorted : sortedDataStores_) {
        sorted->update(window, with);
    }
}

// Changes the maps directly instead of queueing, so it has to run inside a barrier block on
// queue(). The sorted stores are told even when the pid is unknown here.
std::optional<Process> WindowDataStore::removeProcess(Pid pid) {
    std::optional<Process> removed;
    if (auto entry = processMap_.find(pid); entry != processMap_.end()) {
        removed = *entry->second;
        processMap_.erase(entry);
        positions_.erase(pid);
        ambiguousElements_.erase(pid);
    }
    for (const auto& sorted : sortedDataStores_) {
        sorted->remove(pid);
    }
    return removed;
}

// Like removeProcess, needs a barrier block around it. Every window with the number goes; for
// numbers 7, 9, 7, removing 7 leaves 9 and returns the one at position 0, the last that the
// backward loop reaches. An unknown pid returns early without telling the sorted stores, while a
// missing number still reaches them.
std::optional<Window> WindowDataStore::removeWindow(WindowID windowID, Pid pid) {
    auto entry = processMap_.find(pid);
    if (entry == processMap_.end()) {
        return std::nullopt;
    }
    const ProcessRef original = entry->second;
    std::vector<WindowRef> working = original->windows.refs();
    std::optional<Window> removed;
    // Going from the end keeps the positions still to be visited equal in both lists after an
    // erase.
    for (std::size_t index = original->windows.size(); index-- > 0;) {
        if (original->windows[index].windowID == windowID) {
            working.erase(working.begin() + static_cast<std::ptrdiff_t>(index));
            removed = original->windows[index];
        }
    }
    if (removed) {
        entry->second = std::make_shared<const Process>(copy(*original, WindowList(std::move(working))));
        indexWindows(*entry->second);  // the windows after the removed ones moved up
    }
    for (const auto& sorted : sortedDataStores_) {
        sorted->remove(windowID, pid);
    }
    return removed;
}

// Rebuilds the positions of one application from scratch. The ambiguous mark is only set here, not
// cleared; it lasts until removeProcess, and costs doUpdateTitle a full pass.
void WindowDataStore::indexWindows(const Process& process) {
    Positions& positions = positions_[process.pid];
    positions = Positions{};
    for (std::size_t index = 0; index < process.windows.size(); ++index) {
        const WindowRef& window = process.windows.ref(index);
        if (window->element) {
            if (!positions.byElement.emplace(*window->element, index).second) {
                ambiguousElements_.insert(process.pid);  // the first of equal elements stands
            }
        }
        positions.firstByNumber.emplace(window->windowID, index);
    }
}

// Answers from firstByNumber, so with a repeated number the window nearest the start of the list
// is returned, as a copy.
std::optional<Window> WindowDataStore::latestWindow(Pid pid, WindowID windowID) {
    return queue()->sync([&]() -> std::optional<Window> {
        auto entry = processMap_.find(pid);
        auto positions = positions_.find(pid);
        if (entry == processMap_.end() || positions == positions_.end()) {
            return std::nullopt;
        }
        auto first = positions->second.firstByNumber.find(windowID);
        if (first == positions->second.firstByNumber.end()) {
            return std::nullopt;
        }
        return entry->second->windows[first->second];
    });
}

std::optional<Process> WindowDataStore::process(Pid pid) {
    return queue()->sync([&]() -> std::optional<Process> {
        auto entry = processMap_.find(pid);
        if (entry == processMap_.end()) {
            return std::nullopt;
        }
        return *entry->second;
    });
}

std::vector<Process> WindowDataStore::processes() {
    return queue()->sync([&] {
        std::vector<Process> result;
        result.reserve(processMap_.size());
        for (const auto& [pid, process] : processMap_) {
            result.push_back(*process);
        }
        std::sort(result.begin(), result.end(),
                  [](const Process& a, const Process& b) { return a.pid < b.pid; });
        return result;
    });
}

}  // namespace velmar
