/*
 * Runs the retrieval against in-memory fakes and compares the titles it returns, in order. The
 * fixture supplies three windows of two processes, each window on its own Space, and three
 * installed applications. The retriever shares these fakes through pointers, so a change a test
 * makes to them after construction shows in the next retrieval. The counters in the fakes tell how
 * often a source was asked, which the titles alone cannot show.
 */
#include "Application/Switcher/MixedList/FilteredMixedListDataItemsRetriever.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Application/Switcher/MixedList/Testing/MixedListFakes.h"
#include "Support/Dispatch/Deterministic.h"

namespace velmar {
namespace {

using testing::process;
using testing::window;

// Builds an application from its process identifier alone, the one property the active-application
// restriction reads.
platform::workspace::RunningApplication runningApplication(Pid pid) {
    platform::workspace::RunningApplication::Identity identity;
    identity.pid = pid;
    return platform::workspace::RunningApplication(std::make_shared<const decltype(identity)>(identity));
}

class FilteredRetrievalTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The order of the pairs is the order the windows are expected in. Safari comes first and
        // third, so a process restriction has to pick windows that are not neighbours, and its
        // second window has no title.
        store->pairs = {{process(1, "Safari", "file:///Applications/Safari.app/"), window(1, 11, "Docs")},
                        {process(2, "Mail", "file:///Applications/Mail.app/"), window(2, 21, "Inbox")},
                        {process(1, "Safari", "file:///Applications/Safari.app/"), window(1, 12, "")}};
        // Window number to Spaces. No two windows share a Space, so each Space number in a test
        // selects exactly one window.
        windowSpaces->spaces = {{11, {3}}, {21, {7}}, {12, {9}}};
        // Notes has no window. Mail's location is spelled differently from its process's bundle,
        // with "./" and no trailing slash, so the two match only after standardization.
        applications->installedApplications = {{"file:///Applications/Safari.app/", "Safari", {}, {}},
                                               {"file:///Applications/Notes.app/", "Notes", {}, {}},
                                               {"file:///Applications/./Mail.app", "Mail", {}, {}}};
    }

    // A title does not tell the kind of an item: the untitled window and the installed application
    // both read "Safari". Tests where that matters also check the item's type.
    std::vector<std::string> titles(const MixedListDataItems& items) {
        std::vector<std::string> titles;
        for (const auto& item : items) {
            titles.push_back(item->title());
        }
        return titles;
    }

    std::shared_ptr<testing::FakeSortedWindowDataStore> store =
        std::make_shared<testing::FakeSortedWindowDataStore>();
    std::shared_ptr<testing::FakeWindowWorkspacesRetriever> windowSpaces =
        std::make_shared<testing::FakeWindowWorkspacesRetriever>();
    std::shared_ptr<testing::FakeActiveWorkspacesRetriever> activeSpaces =
        std::make_shared<testing::FakeActiveWorkspacesRetriever>();
    std::shared_ptr<InstalledApplicationStore> applications =
        std::make_shared<InstalledApplicationStore>(nullptr);
    std::shared_ptr<ActiveApplicationRetriever> activeApplication =
        std::make_shared<ActiveApplicationRetriever>();
    // Declared last because members are initialized in declaration order, and this one copies the
    // pointers above it.
    FilteredMixedListDataItemsRetriever retriever{
        std::make_shared<WindowMixedListDataItemRetriever>(
            WindowMixedListDataItemRetriever{store, windowSpaces}),
        std::make_shared<InstalledApplicationMixedListDataItemRetriever>(applications),
        std::make_shared<TabMixedListDataItemRetriever>(TabMixedListDataItemRetriever{store, windowSpaces}),
        activeApplication, activeSpaces};
};

TEST_F(FilteredRetrievalTest, ListsEveryWindowMostRecentFirstWithTheProcessNameForAnEmptyTitle) {
    auto items = retriever.retrieve({ItemType::window}, {});

    EXPECT_EQ(titles(items), (std::vector<std::string>{"Docs", "Inbox", "Safari"}));
    const auto* untitled = dynamic_cast<const WindowMixedListDataItem*>(items[2].get());
    // Stops the test here on a wrong type, since the lines below dereference the pointer.
    ASSERT_NE(untitled, nullptr);
    // The process's name must reach the search attribute too, not just the displayed title, and
    // the replaced window must keep its number and its element.
    EXPECT_EQ(untitled->searchableAttributes().at("windowTitle").text().string(), "Safari");
    EXPECT_EQ(untitled->window->windowID, 12u);
    EXPECT_TRUE(untitled->window->element.has_value());
    // Without an activeWorkspaces filter the displays' Spaces are never asked for.
    EXPECT_EQ(activeSpaces->questions, 0);
}

TEST_F(FilteredRetrievalTest, AProcessFilterOverridesTheActiveApplication) {
    activeApplication->activeApplication = runningApplication(1);
    auto items = retriever.retrieve({ItemType::window},
                                    {ItemFilter::applicationWithPid(2), ItemFilter::activeApplication()});
    // The two restrictions are not intersected: process 2 and active process 1 together would
    // leave nothing.
    EXPECT_EQ(titles(items), (std::vector<std::string>{"Inbox"}));

    EXPECT_EQ(titles(retriever.retrieve({ItemType::window}, {ItemFilter::activeApplication()})),
              (std::vector<std::string>{"Docs", "Safari"}));
}

TEST_F(FilteredRetrievalTest, WithNoActiveApplicationRecordedOnlyApplicationsAreListed) {
    // An activeApplication filter with nothing recorded gives an empty set of processes, which
    // admits no window or tab. That differs from having no process restriction, which admits them
    // all.
    auto items = retriever.retrieve({ItemType::window, ItemType::tab, ItemType::application},
                                    {ItemFilter::activeApplication()});
    // No window is listed, so none of the installed applications counts as running.
    EXPECT_EQ(titles(items), (std::vector<std::string>{"Safari", "Notes", "Mail"}));
    for (const auto& item : items) {
        EXPECT_NE(dynamic_cast<const InstalledApplicationMixedListDataItem*>(item.get()), nullptr);
    }
}

TEST_F(FilteredRetrievalTest, TheActiveWorkspacesAreTheSpacesTheDisplaysShow) {
    activeSpaces->spaces = {3, 7};
    // Spaces 3 and 7 hold windows 11 and 21; window 12 lies on 9 and drops out.
    EXPECT_EQ(titles(retriever.retrieve({ItemType::window}, {ItemFilter::activeWorkspaces()})),
              (std::vector<std::string>{"Docs", "Inbox"}));
    EXPECT_EQ(activeSpaces->questions, 1);

    // A workspaces filter restricts nothing.
    EXPECT_EQ(titles(retriever.retrieve({ItemType::window}, {ItemFilter::workspaces({1})})).size(), 3u);

    // No Spaces reported: nothing admitted.
    activeSpaces->spaces = {};
    EXPECT_TRUE(retriever.retrieve({ItemType::window}, {ItemFilter::activeWorkspaces()}).empty());
}

TEST_F(FilteredRetrievalTest, ARunningApplicationIsNotOfferedAgain) {
    auto items = retriever.retrieve({ItemType::window, ItemType::application}, {});
    // Safari and Mail have listed windows (Mail's location standardizes to the same path).
    EXPECT_EQ(titles(items), (std::vector<std::string>{"Docs", "Inbox", "Safari", "Notes"}));
    EXPECT_NE(dynamic_cast<const InstalledApplicationMixedListDataItem*>(items[3].get()), nullptr);

    // Mail's window hidden by a restriction: Mail is offered as an application.
    items =
        retriever.retrieve({ItemType::window, ItemType::application}, {ItemFilter::applicationWithPid(1)});
    EXPECT_EQ(titles(items), (std::vector<std::string>{"Docs", "Safari", "Notes", "Mail"}));

    // Running applications are recognized by the windows retrieved in the same call. Windows are
    // not requested here, so even Safari and Mail are offered.
    EXPECT_EQ(titles(retriever.retrieve({ItemType::application}, {})),
              (std::vector<std::string>{"Safari", "Notes", "Mail"}));
}

TEST_F(FilteredRetrievalTest, TabsFollowWindowsAndReplaceTheirWindow) {
    // None of the fixture's windows carries tabs yet.
    EXPECT_TRUE(retriever.retrieve({ItemType::tab}, {}).empty());

    auto withTabs = window(1, 11, "Docs");
    withTabs.tabs = std::vector<Tab>{testing::tab(1, 11, "Tab A"), testing::tab(1, 11, "Tab B")};
    // Another record of window 21 (same element, another number) carries a tab too.
    auto sameElement = window(2, 99, "Inbox copy", false);
    // Made from process 2 and number 21, so that it equals the element of the Inbox window
    // although the record's own number is 99.
    sameElement.element = platform::ax::Element::make(platform::ax::Element::Kind::window, 2, 21);
    sameElement.tabs = std::vector<Tab>{testing::tab(2, 99, "Tab C")};
    // Number 12 again, but without an element on the window item it never matches.
    store->pairs[2].second = window(1, 12, "Untitled", false);
    auto numberTwelve = window(1, 12, "Other", false);
    numberTwelve.tabs = std::vector<Tab>{testing::tab(1, 12, "Tab D")};
    store->pairs[0].second = withTabs;
    store->pairs.push_back({process(2, "Mail"), sameElement});
    store->pairs.push_back({process(1, "Safari"), numberTwelve});
    // The retrieval at the top of this test has already read the store.
    store->reads = 0;

    auto items = retriever.retrieve({ItemType::window, ItemType::tab}, {});
    // Docs goes (same number as Tab A's window), and so do Inbox and its copy (element equal to Tab C's
    // window); the windows without an element stay, whatever their number.
    EXPECT_EQ(titles(items),
              (std::vector<std::string>{"Untitled", "Other", "Tab A", "Tab B", "Tab C", "Tab D"}));
    EXPECT_EQ(store->reads, 2) << "once for windows and once for tabs";
}

// Tabs are narrowed exactly as windows are: by the process restriction and by the Space restriction.
TEST_F(FilteredRetrievalTest, TabsKeepTheProcessAndSpaceRestrictions) {
    // Safari's Docs lies on Space 3, Mail's Inbox on 7, Safari's untitled window on 9.
    const std::vector<std::string> tabTitles{"Safari tab on 3", "Mail tab on 7", "Safari tab on 9"};
    for (std::size_t index = 0; index < store->pairs.size(); ++index) {
        Window& window = store->pairs[index].second;
        // Each tab names its own window's number, which is what later makes the window count as
        // shown through its tab.
        window.tabs = std::vector<Tab>{testing::tab(window.pid, window.windowID, tabTitles[index])};
    }
    // One row of the table. An empty activeApplication means none is recorded, and activeSpaces
    // matters only when the filters contain activeWorkspaces.
    struct Case {
        std::string name;
        ItemFilters filters;
        std::optional<Pid> activeApplication;
        std::set<std::uint64_t> activeSpaces;
        std::vector<std::string> expected;
    };
    // In "process and Spaces", process 1 admits windows 11 and 12 while Spaces 9 and 7 admit 12
    // and 21, so only window 12 passes both and its tab is the one listed.
    const std::vector<Case> cases{
        {"none", {}, std::nullopt, {}, tabTitles},
        {"process by identifier",
         {ItemFilter::applicationWithPid(1)},
         std::nullopt,
         {},
         {"Safari tab on 3", "Safari tab on 9"}},
        {"active application", {ItemFilter::activeApplication()}, 2, {}, {"Mail tab on 7"}},
        {"active Spaces",
         {ItemFilter::activeWorkspaces()},
         std::nullopt,
         {3, 7},
         {"Safari tab on 3", "Mail tab on 7"}},
        {"process and Spaces",
         {ItemFilter::applicationWithPid(1), ItemFilter::activeWorkspaces()},
         std::nullopt,
         {9, 7},
         {"Safari tab on 9"}},
        {"no active Space", {ItemFilter::activeWorkspaces()}, std::nullopt, {}, {}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // Both fakes are set for every row, also to empty values, so that no row inherits the
        // state of the one before.
        activeApplication->activeApplication =
            test.activeApplication ? std::optional(runningApplication(*test.activeApplication))
                                   : std::nullopt;
        activeSpaces->spaces = test.activeSpaces;
        EXPECT_EQ(titles(retriever.retrieve({ItemType::tab}, test.filters)), test.expected);
        // With windows listed too, every window goes (each is shown through its tab) and the tabs
        // are still those that pass.
        EXPECT_EQ(titles(retriever.retrieve({ItemType::window, ItemType::tab}, test.filters)), test.expected);
    }
}

TEST_F(FilteredRetrievalTest, NoKindsGiveAnEmptyList) {
    // An empty set of kinds means nothing, not everything.
    EXPECT_TRUE(retriever.retrieve({}, {}).empty());
}

TEST_F(FilteredRetrievalTest, TheSingleRetrievesAtEverySubscription) {
    dispatch::DeterministicScope deterministic;
    auto single = retriever.retrieveSingle({ItemType::window}, {});
    // Creating the single reads nothing; the work waits for a subscription.
    EXPECT_EQ(store->reads, 0);

    std::vector<std::size_t> counts;
    single.subscribe([&](const MixedListDataItems& items) { counts.push_back(items.size()); });
    // The single holds its own copy of the retriever, but that copy points to the same store, so
    // the second subscription counts two windows where the first counted three.
    store->pairs.pop_back();
    single.subscribe([&](const MixedListDataItems& items) { counts.push_back(items.size()); });

    EXPECT_EQ(counts, (std::vector<std::size_t>{3, 2}));
}

}  // namespace
}  // namespace velmar
