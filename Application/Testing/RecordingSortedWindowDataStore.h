/*
 * Turns the changes a store is asked to make into lines of text, in the order they arrive, so a
 * test can compare the whole sequence. The mutating methods build their text first and pass it to
 * record(), which appends it under the mutex. Adding a window also keeps the two references.
 * Nothing is sorted or applied: sortedWindows() is empty whatever was added. Readers get copies,
 * which later calls do not change.
 */
#pragma once

#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "Application/Model/SortedWindowDataStore.h"

namespace velmar::testing {

// A sorted store that writes down every call it gets, as short texts:
// "add(process:10)", "add(window:3,toProcess:10,windows:[3],hasHadWindow:1)", "remove(processWithPid:10)",
// "update(window:3,with:3:New)", "remove(windowID:3,pid:10)", "updateIcon(pid:10,icon:...)". Keeps the records handed to
// add(window:toProcess:) as they came, for tests of what is shared.
class RecordingSortedWindowDataStore final : public SortedWindowDataStore {
public:
    void add(ProcessRef process) override { record("add(process:" + std::to_string(process->pid) + ")"); }
    void add(WindowRef window, ProcessRef toProcess) override {
        std::string ids;
        for (const Window& held : toProcess->windows) {
            // The comma goes in front of every number but the first: windows 3 and 5 give "3,5",
            // and a process without windows gives "windows:[]".
            ids += (ids.empty() ? "" : ",") + std::to_string(held.windowID);
        }
        record("add(window:" + std::to_string(window->windowID) +
               ",toProcess:" + std::to_string(toProcess->pid) + ",windows:[" + ids +
               "],hasHadWindow:" + std::to_string(toProcess->hasHadWindow) + ")");
        // Taken after record() has released the same mutex, which is not recursive and must not be
        // locked twice by one thread. The references are moved here, once the text above has read
        // through them.
        std::lock_guard lock(mutex_);
        addedWindows_.emplace_back(std::move(window), std::move(toProcess));
    }
    void remove(Pid processWithPid) override {
        record("remove(processWithPid:" + std::to_string(processWithPid) + ")");
    }
    void update(WindowRef window, WindowRef with) override {
        record("update(window:" + std::to_string(window->windowID) +
               ",with:" + std::to_string(with->windowID) + ":" + with->title + ")");
    }
    void remove(WindowID windowID, Pid pid) override {
        record("remove(windowID:" + std::to_string(windowID) + ",pid:" + std::to_string(pid) + ")");
    }
    void updateIcon(Pid pid, std::optional<platform::Bitmap> icon) override {
        record("updateIcon(pid:" + std::to_string(pid) + ",icon:" + (icon ? icon->description() : "nil") + ")");
    }
    std::vector<std::pair<ProcessRef, WindowRef>> sortedWindows() override { return {}; }

    std::vector<std::string> calls() const {
        std::lock_guard lock(mutex_);
        return calls_;
    }
    // Empties both lists under one lock, so the texts and the kept references start afresh
    // together.
    void clear() {
        std::lock_guard lock(mutex_);
        calls_.clear();
        addedWindows_.clear();
    }
    std::vector<std::pair<WindowRef, ProcessRef>> addedWindows() const {
        std::lock_guard lock(mutex_);
        return addedWindows_;
    }

private:
    void record(std::string call) {
        std::lock_guard lock(mutex_);
        calls_.push_back(std::move(call));
    }

    // Mutable so that the const readers can lock it.
    mutable std::mutex mutex_;
    std::vector<std::string> calls_;
    std::vector<std::pair<WindowRef, ProcessRef>> addedWindows_;
};

}  // namespace velmar::testing
