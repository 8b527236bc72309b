#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Application/Model/SortedWindowDataStore.h"
#include "Application/Switcher/MixedList/ActiveWorkspacesRetriever.h"
#include "Application/Switcher/MixedList/WindowWorkspacesRetriever.h"
#include "Platform/Accessibility/Element.h"

namespace velmar::testing {

// A most-recently-used store that hands out the pairs it was given, in that order, as shared records
// (one record per pair).
class FakeSortedWindowDataStore final : public SortedWindowDataStore {
public:
    void add(ProcessRef) override {}
    void add(WindowRef, ProcessRef) override {}
    void remove(Pid) override {}
    void update(WindowRef, WindowRef) override {}
    void remove(WindowID, Pid) override {}
    void updateIcon(Pid, std::optional<platform::Bitmap>) override {}
    std::vector<std::pair<ProcessRef, WindowRef>> sortedWindows() override {
        ++reads;
        std::vector<std::pair<ProcessRef, WindowRef>> result;
        result.reserve(pairs.size());
        for (const auto& [process, window] : pairs) {
            result.emplace_back(std::make_shared<const Process>(process),
                                std::make_shared<const Window>(window));
        }
        return result;
    }

    std::vector<std::pair<Process, Window>> pairs;
    int reads = 0;
};

// Spaces by window number; a window it does not know lies on no Space. Counts the questions.
class FakeWindowWorkspacesRetriever final : public WindowWorkspacesRetriever {
public:
    std::vector<std::uint64_t> workspaces(WindowID forWindowID) const override {
        ++questions;
        auto found = spaces.find(forWindowID);
        return found == spaces.end() ? std::vector<std::uint64_t>{} : found->second;
    }

    std::map<WindowID, std::vector<std::uint64_t>> spaces;
    mutable int questions = 0;
};

class FakeActiveWorkspacesRetriever final : public ActiveWorkspacesRetriever {
public:
    std::set<std::uint64_t> activeWorkspaces() const override {
        ++questions;
        return spaces;
    }

    std::set<std::uint64_t> spaces;
    mutable int questions = 0;
};

inline Process process(Pid pid, std::string name, std::optional<std::string> bundleURL = std::nullopt) {
    Process process;
    process.pid = pid;
    process.name = std::move(name);
    process.bundleURL = std::move(bundleURL);
    return process;
}

// A window with an element of its own (same process and number), unless told to have none.
inline Window window(Pid pid, WindowID windowID, std::string title, bool withElement = true) {
    Window window;
    window.pid = pid;
    window.windowID = windowID;
    window.title = std::move(title);
    if (withElement) {
        window.element = platform::ax::Element::make(platform::ax::Element::Kind::window, pid, windowID);
    }
    return window;
}

inline Tab tab(Pid pid, WindowID windowID, std::string title) {
    return Tab{platform::ax::Element::make(platform::ax::Element::Kind::titleText, pid, windowID),
               std::move(title)};
}

}  // namespace velmar::testing
