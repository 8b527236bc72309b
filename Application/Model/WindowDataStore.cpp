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

void WindowDataStore::add(const Window& window, Pid toProcessWithPID, const Process& defaultProcess) {
    queue_->async(
        [weakSelf = weak_from_this(), window = std::make_shared<const Window>(window), toProcessWithPID,
         defaultProcess] {
            if (auto self = weakSelf.lock()) {
                self->doAdd(window, toProcessWithPID, defaultProcess);
            }
        },
        /*barrier=*/true);
}

void WindowDataStore::add(const Process& process) {
    queue_->async(
        [weakSelf = weak_from_this(), process = std::make_shared<const Process>(process)] {
            auto self = weakSelf.lock();
            if (!self || self->processMap_.contains(process->pid)) {
                return;
            }
            self->processMap_.emplace(process->pid, process);
            self->indexWindows(*process);
            for (const auto& sorted : self->sortedDataStores_) {
                sorted->add(process);
            }
        },
        /*barrier=*/true);
}

void WindowDataStore::updateTitle(const Window& window, const Window& with) {
    queue_->async(
        [weakSelf = weak_from_this(), window = std::make_shared<const Window>(window),
         with = std::make_shared<const Window>(with)] {
            if (auto self = weakSelf.lock()) {
                self->doUpdateTitle(window, with);
            }
        },
        /*barrier=*/true);
}

void WindowDataStore::doAdd(WindowRef window, Pid toProcessWithPID, const Process& defaultProcess) {
    auto entry = processMap_.find(toProcessWithPID);
    if (entry == processMap_.end()) {
        entry = processMap_.emplace(toProcessWithPID, std::make_shared<const Process>(defaultProcess)).first;
        indexWindows(*entry->second);
        for (const auto& sorted : sortedDataStores_) {
            sorted->add(entry->second);
        }
    }

    const WindowList& windows = entry->second->windows;
    auto& elements = elements_[toProcessWithPID];
    auto existing = window->element ? elements.find(*window->element) : elements.end();
    if (existing != elements.end()) {
        const WindowRef existingWindow = existing->second;
        log_->debug(
            [&] {
                return "Skipped adding window=" + describe(*window) +
                       " pid=" + std::to_string(toProcessWithPID) +
                       " because matches existingWindow=" + describe(*existingWindow);
            },
            "doAdd(window:toProcessWithPID:defaultProcess:)");
        if (!window->title.empty() && !sameTitle(window->title, existingWindow->title)) {
            log_->debug(
                [&] {
                    return "Updating existing window title window=" + describe(*window) +
                           " existingWindow=" + describe(*existingWindow) +
                           " pid=" + std::to_string(toProcessWithPID);
                },
                "doAdd(window:toProcessWithPID:defaultProcess:)");
            doUpdateTitle(existingWindow,
                          std::make_shared<const Window>(copy(*existingWindow, window->title)));
        }
        return;
    }

    // The longer list shares the shorter one's windows, so the record that goes with this window
    // into the sorted stores costs one pointer per window, not a copy of the application's list.
    auto updated = std::make_shared<const Process>(copy(*entry->second, windows.appending(window)));
    entry->second = updated;
    if (window->element) {
        elements.emplace(*window->element, window);
    }
    for (const auto& sorted : sortedDataStores_) {
        sorted->add(window, updated);
    }
}

void WindowDataStore::doUpdateTitle(const WindowRef& window, const WindowRef& with) {
    auto entry = processMap_.find(window->pid);
    if (entry == processMap_.end()) {
        return;
    }
    auto& elements = elements_[window->pid];
    auto held = with->element ? elements.find(*with->element) : elements.end();
    if (held == elements.end()) {
        // No window has that element: the list stays as it is (and is shared, not copied).
        entry->second = std::make_shared<const Process>(copy(*entry->second, entry->second->windows));
    } else {
        // One pass that copies each pointer once into the new list.
        const WindowList& heldWindows = entry->second->windows;
        const bool ambiguous = ambiguousElements_.contains(window->pid);
        std::vector<WindowRef> windows;
        windows.reserve(heldWindows.size());
        for (std::size_t index = 0; index < heldWindows.size(); ++index) {
            const WindowRef& stored = heldWindows.ref(index);
            const bool replaced = ambiguous ? sameElement(*stored, *with) : stored == held->second;
            windows.push_back(replaced ? with : stored);
        }
        entry->second = std::make_shared<const Process>(copy(*entry->second, WindowList(std::move(windows))));
        held->second = with;
    }
    for (const auto& sorted : sortedDataStores_) {
        sorted->update(window, with);
    }
}

std::optional<Process> WindowDataStore::removeProcess(Pid pid) {
    std::optional<Process> removed;
    if (auto entry = processMap_.find(pid); entry != processMap_.end()) {
        removed = *entry->second;
        processMap_.erase(entry);
        elements_.erase(pid);
        ambiguousElements_.erase(pid);
    }
    for (const auto& sorted : sortedDataStores_) {
        sorted->remove(pid);
    }
    return removed;
}

std::optional<Window> WindowDataStore::removeWindow(WindowID windowID, Pid pid) {
    auto entry = processMap_.find(pid);
    if (entry == processMap_.end()) {
        return std::nullopt;
    }
    const ProcessRef original = entry->second;
    std::vector<WindowRef> working = original->windows.refs();
    std::optional<Window> removed;
    auto& elements = elements_[pid];
    for (std::size_t index = original->windows.size(); index-- > 0;) {
        if (original->windows[index].windowID == windowID) {
            working.erase(working.begin() + static_cast<std::ptrdiff_t>(index));
            removed = original->windows[index];
            if (removed->element) {
                elements.erase(*removed->element);
            }
        }
    }
    if (removed) {
        entry->second = std::make_shared<const Process>(copy(*original, WindowList(std::move(working))));
    }
    for (const auto& sorted : sortedDataStores_) {
        sorted->remove(windowID, pid);
    }
    return removed;
}

void WindowDataStore::indexWindows(const Process& process) {
    auto& elements = elements_[process.pid];
    for (std::size_t index = 0; index < process.windows.size(); ++index) {
        const WindowRef& window = process.windows.ref(index);
        if (window->element) {
            if (!elements.emplace(*window->element, window).second) {
                ambiguousElements_.insert(process.pid);  // the first of equal elements stands
            }
        }
    }
}

std::optional<Window> WindowDataStore::latestWindow(Pid pid, WindowID windowID) {
    return queue_->sync([&]() -> std::optional<Window> {
        auto entry = processMap_.find(pid);
        if (entry == processMap_.end()) {
            return std::nullopt;
        }
        for (const Window& window : entry->second->windows) {
            if (window.windowID == windowID) {
                return window;
            }
        }
        return std::nullopt;
    });
}

std::optional<Process> WindowDataStore::process(Pid pid) {
    return queue_->sync([&]() -> std::optional<Process> {
        auto entry = processMap_.find(pid);
        if (entry == processMap_.end()) {
            return std::nullopt;
        }
        return *entry->second;
    });
}

std::vector<Process> WindowDataStore::processes() {
    return queue_->sync([&] {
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
