/*
 * Test doubles for what surrounds a switcher's view model: they note each call in public fields,
 * which the test reads afterwards. Just the searcher also feeds data back, when the test publishes
 * into `output`. None of them locks, so calls and checks must not overlap on different threads.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Application/Model/RecordsWindowFocus.h"
#include "Application/Search/ReactiveSearcher.h"
#include "Application/Search/SearchResult.h"
#include "Application/Switcher/MixedList/SwitcherShouldCloseListener.h"
#include "Support/Dispatch/Queue.h"
#include "Support/Rx/PublishSubject.h"

namespace velmar::testing {

// A searcher whose result lists the test sends itself; counts what the view model asks of it.
class FakeReactiveSearcher final : public ReactiveSearcher {
public:
    // Stores the query and answers nothing; results come when the test sends them.
    void search(const std::string& query) override { queries.push_back(query); }
    void loadData() override { ++loads; }
    void loadData(std::vector<std::shared_ptr<const Searchable>> searchables) override {
        loadedWith.push_back(std::move(searchables));
    }
    // The stream replays nothing, so the test has to send results after the view model has
    // subscribed.
    rx::Observable<SearchResults> results() override {
        ++resultStreams;
        return output.asObservable();
    }

    std::vector<std::string> queries;
    int loads = 0;
    int resultStreams = 0;
    std::vector<std::vector<std::shared_ptr<const Searchable>>> loadedWith;
    rx::PublishSubject<SearchResults> output;
};

// A result without ranges.
class PlainSearchResult final : public SearchResult {
public:
    explicit PlainSearchResult(std::shared_ptr<const Searchable> item) : item_(std::move(item)) {}
    const std::shared_ptr<const Searchable>& item() const override { return item_; }
    MatchingIndices matchingIndices() const override { return {}; }

private:
    std::shared_ptr<const Searchable> item_;
};

// Keeps every close request, and what the test wants to know at that moment.
class RecordingCloseListener final : public SwitcherShouldCloseListener {
public:
    void switcherShouldClose(bool actionComplete) override {
        closes.push_back(actionComplete);
        // Runs after the request is stored, so a callback that looks at `closes` already finds it
        // there. An unset callback is skipped.
        if (onClose) {
            onClose(actionComplete);
        }
    }
    void switcherChoiceActivatedNothing() override { ++choicesThatActivatedNothing; }
    std::vector<bool> closes;
    std::function<void(bool)> onClose;
    int choicesThatActivatedNothing = 0;
};

// Keeps every focus record.
class RecordingWindowFocus final : public RecordsWindowFocus {
public:
    // Keeps the window number alone, which is enough to compare which windows were recorded and in
    // what order.
    void recordFocus(const Window& window) override { windows.push_back(window.windowID); }
    std::vector<WindowID> windows;
};

}  // namespace velmar::testing
