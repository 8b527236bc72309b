/*
 * Checks the switcher's list model, first its two pure highlight rules through tables and then the
 * whole model with recording fakes around it. The fixture launches two headless applications with
 * five windows between them and puts these in a fixed, interleaved order that the expected titles
 * and indexes rely on. A Follower subscribes as a view would and records each list with its
 * selections. The tests then feed in text, movements and switch requests, starting with the empty
 * text that loads the root list, and compare what the follower, store, searcher, focus and tracker
 * recorded.
 */
#include "Application/Switcher/MixedList/View/MixedListViewModel.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Application/Switcher/MixedList/Testing/MixedListFakes.h"
#include "Application/Switcher/MixedList/Testing/SwitcherModelFakes.h"
#include "Application/Switcher/MixedList/Testing/ViewModelHarness.h"
#include "Application/Switcher/MixedList/WindowMixedListDataItem.h"
#include "Application/Testing/CountingAPIDisabledListener.h"
#include "Frameworks/Analytics/Testing/RecordingAnalyticsEventTracker.h"
#include "Platform/Headless/HeadlessTestFixture.h"
#include "Support/Logging/RecordingLogger.h"
#include "Support/Rx/SerialDispatchQueueScheduler.h"

namespace velmar {
namespace {

using Control = OpenItemAnalyticsEvent::Control;
using Direction = MixedListViewModel::Direction;
using SelectAction = MixedListViewModel::SelectAction;
using hotkey::SwitcherViewTypeName;

// Each row is one call of move(), so the wrapping and the final states are checked without a model
// or streams.
TEST(MixedListViewModelRules, MovementsWrapStayAtNoneAndEndAtClose) {
    struct Case {
        SelectAction from;
        Direction move;
        int count;
        SelectAction expected;
    };
    // The rows cover steps inside the list, wrapping at both ends, none and close as starting
    // points, and moveTo on each side of the range. The last two are the small lists: close in an
    // empty list stays none, and down in a list of one returns to row 0.
    const std::vector<Case> cases{
        {SelectAction::select(1), Direction::down(), 5, SelectAction::select(2)},
        {SelectAction::select(4), Direction::down(), 5, SelectAction::select(0)},
        {SelectAction::select(0), Direction::up(), 5, SelectAction::select(4)},
        {SelectAction::select(3), Direction::up(), 5, SelectAction::select(2)},
        {SelectAction::none(), Direction::up(), 5, SelectAction::none()},
        {SelectAction::none(), Direction::down(), 5, SelectAction::none()},
        {SelectAction::none(), Direction::moveTo(2), 3, SelectAction::select(2)},
        {SelectAction::select(0), Direction::moveTo(3), 3, SelectAction::none()},
        {SelectAction::select(0), Direction::moveTo(-1), 3, SelectAction::none()},
        {SelectAction::select(0), Direction::close(), 3, SelectAction::close()},
        {SelectAction::close(), Direction::moveTo(1), 3, SelectAction::close()},
        {SelectAction::close(), Direction::down(), 3, SelectAction::close()},
        {SelectAction::none(), Direction::close(), 0, SelectAction::none()},
        {SelectAction::select(0), Direction::down(), 1, SelectAction::select(0)},
    };
    for (const auto& c : cases) {
        // The message adds the starting selection and the count, since the loop reports the same
        // source line for each failing row.
        EXPECT_EQ(MixedListViewModel::move(c.from, c.move, c.count), c.expected)
            << c.from.description() << " n=" << c.count;
    }
}

// The flag in each row stands for whether a search or a drill-down has happened yet; false must
// give row 0 even when the action asks for the next window.
TEST(MixedListViewModelRules, TheFirstHighlightFollowsTheInitialActionUntilTheFirstSearch) {
    // Both types are needed because an empty list is treated differently: the cycle starts closed,
    // the panel starts without a highlight.
    const auto cycle = SwitcherType::cycle(CycleDirection::next);
    const auto panel = SwitcherType::panel();
    struct Case {
        int count;
        SwitcherType type;
        InitialAction action;
        bool useInitialAction;
        SelectAction expected;
    };
    // With five items the next window is row 1 and the previous one is row 4, the last. With one
    // item the next window falls back to row 0, as row 1 does not exist.
    const std::vector<Case> cases{
        {5, cycle, InitialAction::nextWindow, true, SelectAction::select(1)},
        {1, cycle, InitialAction::nextWindow, true, SelectAction::select(0)},
        {5, cycle, InitialAction::previousWindow, true, SelectAction::select(4)},
        {5, panel, InitialAction::none, true, SelectAction::select(0)},
        {5, cycle, InitialAction::nextWindow, false, SelectAction::select(0)},
        {0, cycle, InitialAction::nextWindow, true, SelectAction::close()},
        {0, panel, InitialAction::none, true, SelectAction::none()},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MixedListViewModel::initialSelection(c.count, c.type, c.action, c.useInitialAction), c.expected)
            << "n=" << c.count;
    }
}

class MixedListViewModelTest : public platform::headless::HeadlessDesktopTest {
protected:
    // The process and window ids come from the launched applications, so the focus checks can
    // compare against the real headless windows.
    MixedListViewModelTest() {
        editor = launchApp("Editor", {"Notes", "Plan", "Draft"});
        mail = launchApp("Mail", {"Inbox", "Sent"});
        const auto editorProcess = testing::process(editor.pid, "Editor");
        const auto mailProcess = testing::process(mail.pid, "Mail");
        // Positions used throughout: 0 Inbox, 1 Notes, 2 Plan, 3 Sent, 4 Draft. The two
        // applications alternate, so a drilled list is right only if it is filtered by process and
        // keeps this order.
        store->pairs = {{mailProcess, testing::window(mail.pid, mail.windows[0], "Inbox")},
                        {editorProcess, testing::window(editor.pid, editor.windows[0], "Notes")},
                        {editorProcess, testing::window(editor.pid, editor.windows[1], "Plan")},
                        {mailProcess, testing::window(mail.pid, mail.windows[1], "Sent")},
                        {editorProcess, testing::window(editor.pid, editor.windows[2], "Draft")}};
    }

    std::shared_ptr<MixedListViewModel> make(SwitcherType type, InitialAction action) {
        return harness.make(type, action);
    }

    // Follows the view model's lists as the view does: each list's titles and its selections.
    struct Follower {
        // The vectors run in parallel: entry i of lists, sources, selections and onMainThread
        // describes the same delivery.
        std::vector<std::vector<std::string>> lists;
        std::vector<MixedListData::Source> sources;
        std::vector<std::vector<SelectAction>> selections;
        std::vector<bool> onMainThread;
        // Declared last and therefore destroyed first, which ends the subscriptions before the
        // vectors they write to are gone.
        rx::DisposeBag bag;
    };
    // The callbacks keep a reference to the follower, so it has to outlive its subscriptions; its
    // own bag sees to that.
    void follow(const std::shared_ptr<MixedListViewModel>& model, Follower& follower) {
        model->mixedListData()
            .subscribe([&follower](const MixedListViewModel::ListAndSelection& pair) {
                std::vector<std::string> titles;
                for (const auto& item : pair.data.data) {
                    titles.push_back(item->title());
                }
                follower.lists.push_back(titles);
                follower.sources.push_back(pair.data.source);
                follower.onMainThread.push_back(dispatch::isMainThread());
                // The slot must exist before the selection stream is subscribed, because the first
                // highlight is delivered during that call.
                follower.selections.emplace_back();
                // An index is captured instead of a reference to the inner vector, since a later
                // list can make the outer vector reallocate.
                const std::size_t index = follower.selections.size() - 1;
                pair.selectAction
                    .subscribe([&follower, index](const SelectAction& selection) {
                        follower.selections[index].push_back(selection);
                    })
                    .disposed(follower.bag);
            })
            .disposed(follower.bag);
    }

    // Builds search results from the searchable items in the given order, so {4, 0} puts Draft
    // before Inbox. Each index must be within the five items, as nothing checks it here.
    SearchResults results(const std::shared_ptr<MixedListViewModel>& model, std::vector<int> order) {
        auto items = retriever->retrieve(model->searchTypes(), model->searchFilters());
        SearchResults results;
        for (int index : order) {
            results.push_back(std::make_shared<testing::PlainSearchResult>(items[static_cast<std::size_t>(index)]));
        }
        return results;
    }

    LaunchedApp editor;
    LaunchedApp mail;
    // Declared ahead of the references below because members are initialised in declaration order
    // and these bind to the harness's own members.
    testing::ViewModelHarness harness;
    std::shared_ptr<testing::FakeSortedWindowDataStore>& store = harness.store;
    std::shared_ptr<FilteredMixedListDataItemsRetriever>& retriever = harness.retriever;
    std::shared_ptr<testing::FakeReactiveSearcher>& searcher = harness.searcher;
    std::shared_ptr<logging::RecordingLogger>& log = harness.log;
    std::shared_ptr<testing::RecordingCloseListener>& closeListener = harness.closeListener;
    std::shared_ptr<analytics::RecordingAnalyticsEventTracker>& tracker = harness.tracker;
    std::shared_ptr<testing::RecordingWindowFocus>& focus = harness.focus;
    std::shared_ptr<DiscoverableDataSubject>& discoverable = harness.discoverable;
    std::shared_ptr<ActionPerformedSubject>& actionPerformed = harness.actionPerformed;
};

// Counts store reads to show when retrieval happens: once for the root list, not at all in
// viewLoaded(), and once more when the searchable data gets a subscriber.
TEST_F(MixedListViewModelTest, OpeningLoadsTheRootListOnceAndPublishesSearchableDataWithoutRetrieving) {
    auto model = make(SwitcherType::cycle(CycleDirection::next), InitialAction::nextWindow);
    Follower view;
    // Following before the first text lets the view receive the root list as it is loaded instead
    // of as a replay.
    follow(model, view);
    model->searchTextChanged("");
    EXPECT_EQ(store->reads, 1);
    model->viewLoaded();

    ASSERT_EQ(view.lists.size(), 1u);
    EXPECT_EQ(view.lists[0], (std::vector<std::string>{"Inbox", "Notes", "Plan", "Sent", "Draft"}));
    EXPECT_EQ(view.sources[0], MixedListData::Source::root);
    // Exactly one value: the next-window action starts a list of five on row 1 and no movement has
    // been sent.
    EXPECT_EQ(view.selections[0], (std::vector<SelectAction>{SelectAction::select(1)}));
    EXPECT_FALSE(model->isSearching());
    EXPECT_TRUE(model->openTime().has_value());
    EXPECT_FALSE(model->showsSearch());
    EXPECT_EQ(store->reads, 1) << "the searchable data is retrieved only when someone subscribes";

    // The tutorial's view: the root list, then the searchable data retrieved afresh.
    std::vector<std::size_t> sizes;
    std::vector<MixedListData::Source> sources;
    discoverable->subject()
        .asObservable()
        .subscribe([&](const rx::Single<MixedListData>& single) {
            // Subscribing to the inner single is what runs a retrieval; receiving it from the
            // subject does not.
            single.subscribe([&](const MixedListData& data) {
                sizes.push_back(data.data.size());
                sources.push_back(data.source);
            });
        });
    // The subject replays both singles to this late subscriber, in the order they were published.
    EXPECT_EQ(sizes, (std::vector<std::size_t>{5, 5}));
    EXPECT_EQ(sources, (std::vector<MixedListData::Source>{MixedListData::Source::root, MixedListData::Source::search}));
    // The root single wraps data already loaded, so only the search single adds a read.
    EXPECT_EQ(store->reads, 2);

    // Releasing the switcher empties the subject for later subscribers.
    model.reset();
    // The follower is still subscribed here, yet the model is released, because its streams hold
    // it weakly. subject() is asked for again since the destructor puts a new subject in place.
    int replayed = 0;
    discoverable->subject().asObservable().subscribe([&](const rx::Single<MixedListData>&) { ++replayed; });
    EXPECT_EQ(replayed, 0);
}

TEST_F(MixedListViewModelTest, MovementsMoveTheHighlightAndARepeatedRootLoadArrivesTwice) {
    auto model = make(SwitcherType::cycle(CycleDirection::next), InitialAction::nextWindow);
    Follower view;
    follow(model, view);
    model->searchTextChanged("");
    model->send(Direction::down());
    model->send(Direction::down());
    // The first highlight at row 1 comes first, followed by one value for each down.
    EXPECT_EQ(view.selections[0],
              (std::vector<SelectAction>{SelectAction::select(1), SelectAction::select(2), SelectAction::select(3)}));

    // An empty text again drops the movements; the reloaded root list reaches the view twice.
    model->searchTextChanged("");
    // One list from the first load and two from the second: the root stream is already being
    // followed when the new data is pushed, and switching to it again replays that data.
    ASSERT_EQ(view.lists.size(), 3u);
    // Row 1 and not 3, because the two downs went to the discarded subject; not row 0 either,
    // because no search has yet turned off the initial action.
    EXPECT_EQ(view.selections[2].back(), SelectAction::select(1));
}

// Covers a run of texts from the first letter to the cleared field, with the movements made before
// the results are in.
TEST_F(MixedListViewModelTest, TypingSearchesWithOneLoadAndOneResultStreamPerSearch) {
    auto model = make(SwitcherType::panel(), InitialAction::none);
    Follower view;
    follow(model, view);
    model->searchTextChanged("");
    model->viewLoaded();

    // The first non-empty text loads the searcher and opens the result stream; "ab" then only adds
    // a query to it.
    model->searchTextChanged("a");
    model->send(Direction::down());  // while the search is pending
    // The new text discards the down sent before it, so only the two that follow count.
    model->searchTextChanged("ab");
    model->send(Direction::down());
    model->send(Direction::down());
    // One load and one stream for two queries show that typing on does not restart the search.
    EXPECT_EQ(searcher->loads, 1);
    EXPECT_EQ(searcher->resultStreams, 1);
    EXPECT_EQ(searcher->queries, (std::vector<std::string>{"a", "ab"}));
    EXPECT_TRUE(model->isSearching());

    // The results arrive from the searcher's own queue; the list reaches the view on the main
    // thread, reordered, nothing dropped, with the movements since the last text applied in order.
    auto queue = std::make_shared<rx::SerialDispatchQueueScheduler>(dispatch::Queue::serial("search"));
    // Emitting from another queue makes the thread hop observable; on the main thread onMainThread
    // would be true without it.
    queue->schedule([&] { searcher->output.onNext(results(model, {4, 0, 1, 2, 3})); });
    dispatch::runUntilIdle();
    // The pending search has delivered nothing in between, so the list after the root one is the
    // search result.
    ASSERT_EQ(view.lists.size(), 2u);
    EXPECT_EQ(view.lists[1], (std::vector<std::string>{"Draft", "Inbox", "Notes", "Plan", "Sent"}));
    EXPECT_EQ(view.sources[1], MixedListData::Source::search);
    EXPECT_TRUE(view.onMainThread[1]);
    // Row 0 plus two downs gives 2; had the down sent before "ab" survived, this would be 3.
    EXPECT_EQ(view.selections[1].back(), SelectAction::select(2));

    // Clearing the field reloads the root list, which now starts at the top; the next text
    // starts a new result stream without loading again.
    model->searchTextChanged("");
    EXPECT_FALSE(model->isSearching());
    EXPECT_EQ(view.sources.back(), MixedListData::Source::root);
    EXPECT_EQ(view.selections.back().back(), SelectAction::select(0));
    model->searchTextChanged("b");
    // Clearing the field ends the stream but leaves the searcher loaded, hence the same load count
    // and a second stream.
    EXPECT_EQ(searcher->loads, 1);
    EXPECT_EQ(searcher->resultStreams, 2);
}

// Records close and announcement in one vector, so that their order is compared and not just the
// fact that both happened.
TEST_F(MixedListViewModelTest, SwitchingClosesTheListThenShowsTheItemThenAnnouncesIt) {
    auto model = make(SwitcherType::cycle(CycleDirection::previous), InitialAction::previousWindow);
    Follower view;
    follow(model, view);
    std::vector<std::string> order;
    // Reads the followed selection at the moment of closing, which shows that the close movement
    // was sent before the item shower ran.
    closeListener->onClose = [&](bool) {
        order.push_back("close, selection " + view.selections[0].back().description());
    };
    // The event count in the text shows that the opening was tracked before the action was
    // announced.
    actionPerformed->subject.asObservable().subscribe([&](const ActionPerformedSubject::Action& action) {
        order.push_back("performed " + action.onItem->title() + " after " + std::to_string(tracker->count()) +
                        " event");
    });
    model->searchTextChanged("");
    model->viewLoaded();
    // viewLoaded() stamped the opening time, so advancing the clock by 1.5 seconds must appear as
    // 1500 ms in the event.
    dispatch::advance(dispatch::seconds(1.5));

    // The previous-window action highlights the last of five rows, row 4, which is Draft, the
    // editor's third window.
    model->switchToSelected(Control::keyboardRelease);

    EXPECT_EQ(order, (std::vector<std::string>{"close, selection close", "performed Draft after 1 event"}));
    EXPECT_EQ(closeListener->closes, (std::vector<bool>{true}));
    EXPECT_EQ(focus->windows, (std::vector<WindowID>{editor.windows[2]}));
    ASSERT_EQ(tracker->count(), 1u);
    const auto event = tracker->attributes()[0];
    EXPECT_EQ(event.name, "open_item_window");
    EXPECT_EQ(event.customAttributes,
              (analytics::AnalyticsEventsAttributes::CustomAttributes{
                  {"is_from_search", "false"}, {"control", "keyboard_release"}, {"source", "cycle_previous"}}));
    EXPECT_DOUBLE_EQ(event.customMeasurements.at("source_to_open_ms"), 1500.0);

    // A second release after the switch finds the list closed: logged, nothing shown.
    model->switchToSelected(Control::keyboardRelease);
    // The count stays at one because the selection now reads close and the request ends before
    // anything is shown.
    EXPECT_EQ(tracker->count(), 1u);
    EXPECT_TRUE(log->contains(logging::Level::error, "Attempted to select close"));
}

TEST_F(MixedListViewModelTest, OnlyTheLatestSwitchRequestRunsWhenTheFirstListArrives) {
    auto model = make(SwitcherType::panel(), InitialAction::none);
    // No list exists yet, so both requests wait for one; the second replaces the bag that holds
    // the first and thereby cancels it.
    model->switchToItem(3, Control::mouseClick);
    model->switchToItem(1, Control::mouseDoubleClick);
    EXPECT_EQ(tracker->count(), 0u);

    // The arriving root list triggers the request that is left, for index 1, which is Notes, the
    // editor's first window.
    model->searchTextChanged("");

    EXPECT_EQ(focus->windows, (std::vector<WindowID>{editor.windows[0]}));
    ASSERT_EQ(tracker->count(), 1u);
    EXPECT_EQ(tracker->attributes()[0].customAttributes.at("control"), "mouse_double_click");
    // viewLoaded() is never called in this test, so the model has no opening time from which to
    // measure.
    EXPECT_TRUE(tracker->attributes()[0].customMeasurements.empty()) << "no open time yet";
}

TEST_F(MixedListViewModelTest, AnIndexOutsideTheListIsLoggedAndIgnored) {
    auto model = make(SwitcherType::panel(), InitialAction::none);
    model->searchTextChanged("");
    // 5 is the first index past a list of five. No follower is needed, because the request
    // subscribes by itself and gets the replayed root list.
    model->switchToItem(5, Control::mouseClick);
    EXPECT_TRUE(log->contains(logging::Level::warning, "Attempted to select item at index 5, but data has size 5"));
    // The range is checked before the close movement is sent, so a bad index leaves the switcher
    // open.
    EXPECT_TRUE(closeListener->closes.empty());
    EXPECT_EQ(tracker->count(), 0u);
}

// Follows one drill-down and the way back, checking at each level which list is shown and what the
// searcher has been given.
TEST_F(MixedListViewModelTest, DrillingDownNarrowsToOneApplicationAndSearchesOnlyItsItems) {
    auto model = make(SwitcherType::panel(), InitialAction::none);
    Follower view;
    follow(model, view);
    std::vector<Pid> levels;
    // Nothing is published for the initial root level, so the first value recorded is the drilled
    // one.
    model->levelObservable().subscribe([&](const MixedListViewModel::Level& level) {
        // 0 marks the root level, where process() is null and cannot be read.
        levels.push_back(level.isRoot() ? 0 : level.process()->pid);
    });
    int clears = 0;
    model->clearTextField().subscribe([&](const rx::Unit&) { ++clears; });
    model->searchTextChanged("");
    model->send(Direction::down());  // Notes, of the editor

    model->drillDown();

    EXPECT_EQ(view.lists.back(), (std::vector<std::string>{"Notes", "Plan", "Draft"}));
    EXPECT_EQ(view.sources.back(), MixedListData::Source::drillDown);
    // The down that reached Notes is not replayed on the drilled list, which therefore starts at
    // row 0 and not row 1.
    EXPECT_EQ(view.selections.back().back(), SelectAction::select(0));
    EXPECT_EQ(levels, (std::vector<Pid>{editor.pid}));
    EXPECT_EQ(clears, 1);
    ASSERT_EQ(searcher->loadedWith.size(), 1u);
    // Three items, the editor's windows alone, are handed to the searcher instead of all five.
    EXPECT_EQ(searcher->loadedWith[0].size(), 3u);

    model->searchTextChanged("pl");
    EXPECT_EQ(searcher->loads, 0) << "the drilled items are loaded already";
    model->searchTextChanged("");
    EXPECT_EQ(view.lists.back().size(), 3u) << "an empty text reloads the drilled list";

    // With text in the field the call is ignored; only the empty text that follows leaves the
    // drilled level.
    model->drillUp("x");
    EXPECT_FALSE(model->level().isRoot());
    model->drillUp("");
    EXPECT_TRUE(model->level().isRoot());
    // All five windows are back, so the process filter was not kept after the drill-down.
    EXPECT_EQ(view.lists.back().size(), 5u);
    model->searchTextChanged("a");
    EXPECT_EQ(searcher->loads, 1) << "back at the root the searcher loads its own items again";
}

}  // namespace
}  // namespace velmar
