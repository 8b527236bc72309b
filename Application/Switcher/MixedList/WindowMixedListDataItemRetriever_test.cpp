/*
 * Checks three retrievers against in-memory stores and a fake Space lookup. The fakes count store
 * reads and Space questions, so the window tests can verify the order of the filters as well as
 * their results. The window tests share a fixture of three windows from two processes, while the
 * tab and installed application tests build their own data.
 */
#include "Application/Switcher/MixedList/WindowMixedListDataItemRetriever.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Application/Switcher/MixedList/InstalledApplicationMixedListDataItemRetriever.h"
#include "Application/Switcher/MixedList/TabMixedListDataItemRetriever.h"
#include "Application/Switcher/MixedList/Testing/MixedListFakes.h"

namespace velmar {
namespace {

using testing::process;
using testing::window;

class WindowRetrievalTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Most recently used first: Safari's second window, Mail, then Safari's first.
        store->pairs = {{process(1, "Safari"), window(1, 11, "Docs")},
                        {process(2, "Mail"), window(2, 21, "Inbox")},
                        {process(1, "Safari"), window(1, 12, "News")}};
        // The keys are window identifiers. Window 12 has no entry, so News is dropped whenever a
        // Space set is given.
        spaces->spaces = {{11, {3, 5}}, {21, {4}}};
    }

    // Besides collecting titles for comparison, this checks that no item carries matched ranges,
    // so each test that calls it covers that rule too.
    std::vector<std::string> titles(const std::vector<std::shared_ptr<WindowMixedListDataItem>>& items) {
        std::vector<std::string> titles;
        for (const auto& item : items) {
            titles.push_back(item->title());
            EXPECT_FALSE(item->processNameMatchingIndices.has_value());
            EXPECT_FALSE(item->windowTitleMatchingIndices.has_value());
        }
        return titles;
    }

    std::shared_ptr<testing::FakeSortedWindowDataStore> store =
        std::make_shared<testing::FakeSortedWindowDataStore>();
    std::shared_ptr<testing::FakeWindowWorkspacesRetriever> spaces =
        std::make_shared<testing::FakeWindowWorkspacesRetriever>();
    // Declared after the two fakes because members are initialised in declaration order and this
    // one copies their pointers. Tests can therefore change the fakes later and the retriever sees
    // it.
    WindowMixedListDataItemRetriever retriever{store, spaces};
};

TEST_F(WindowRetrievalTest, WithoutRestrictionsListsEveryWindowInTheStoresOrder) {
    EXPECT_EQ(titles(retriever.retrieve(std::nullopt, std::nullopt)),
              (std::vector<std::string>{"Docs", "Inbox", "News"}));
    // One retrieval reads the store once, and an absent Space set means the window server is not
    // asked at all.
    EXPECT_EQ(store->reads, 1);
    EXPECT_EQ(spaces->questions, 0);
}

TEST_F(WindowRetrievalTest, AnEmptyRestrictionAdmitsNothingWithoutAskingForSpaces) {
    // The empty process set rejects each window before its Spaces matter, so the question count
    // stays 0 although a Space set is given.
    EXPECT_TRUE(retriever.retrieve(std::set<Pid>{}, std::set<std::uint64_t>{5}).empty());
    EXPECT_EQ(spaces->questions, 0);
    // Here the process test passes for all three windows, and it is the empty Space set that
    // contains none of their Spaces.
    EXPECT_TRUE(retriever.retrieve(std::nullopt, std::set<std::uint64_t>{}).empty());
}

TEST_F(WindowRetrievalTest, JudgesAWindowByItsProcesssIdentifier) {
    // The two records disagree: the process says 3 and the window was made with 99. Filtering by 3
    // must find Scan and filtering by 99 must find nothing.
    store->pairs.push_back({process(3, "Preview"), window(99, 31, "Scan")});
    EXPECT_EQ(titles(retriever.retrieve(std::set<Pid>{3}, std::nullopt)), (std::vector<std::string>{"Scan"}));
    EXPECT_TRUE(retriever.retrieve(std::set<Pid>{99}, std::nullopt).empty());
}

TEST_F(WindowRetrievalTest, ListsAWindowOnAnyAdmittedSpace) {
    // Docs lies on 3 and 5, Inbox on 4, News on no Space the window server reports.
    EXPECT_EQ(titles(retriever.retrieve(std::nullopt, std::set<std::uint64_t>{5})),
              (std::vector<std::string>{"Docs"}));
    // Only windows that pass the process test are asked about.
    spaces->questions = 0;
    // The process set leaves only Inbox, which lies on Space 4. The count was set back to zero
    // because the retrieval above had already asked about windows.
    EXPECT_EQ(titles(retriever.retrieve(std::set<Pid>{2}, std::set<std::uint64_t>{4, 5})),
              (std::vector<std::string>{"Inbox"}));
    EXPECT_EQ(spaces->questions, 1);
}

// Windows with a tab list give a pair of window and tabs, and windows without one are skipped. The
// store order is Other, Browser, No tabs, Empty, so the expected pairs are windows 21, 11 and 12.
TEST(TabMixedListDataItemRetriever, CollectsTabsOfAdmittedWindowsInTheStoresOrder) {
    auto store = std::make_shared<testing::FakeSortedWindowDataStore>();
    auto spaces = std::make_shared<testing::FakeWindowWorkspacesRetriever>();
    auto browser = window(1, 11, "Browser");
    browser.tabs = std::vector<Tab>{testing::tab(1, 11, "A"), testing::tab(1, 11, "B")};
    auto empty = window(1, 12, "Empty");
    empty.tabs = std::vector<Tab>{};
    auto other = window(2, 21, "Other");
    other.tabs = std::vector<Tab>{testing::tab(2, 21, "C")};
    store->pairs = {{process(2, "Chrome"), other},
                    {process(1, "Safari"), browser},
                    {process(3, "Mail"), window(3, 31, "No tabs")},
                    {process(1, "Safari"), empty}};
    spaces->spaces = {{11, {1, 2}}, {21, {3}}};
    TabMixedListDataItemRetriever retriever{store, spaces};

    auto all = retriever.retrieve(std::nullopt, std::nullopt);
    // Stops the test on a wrong size, since the indexing below would otherwise read past the end.
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].first.windowID, 21u);
    ASSERT_EQ(all[1].second.size(), 2u);
    EXPECT_EQ(all[1].second[0].title(), "A");
    EXPECT_EQ(all[1].second[1].title(), "B");
    EXPECT_EQ(all[1].second[1].window.windowID, 11u);
    EXPECT_EQ(all[1].second[1].process->name, "Safari");
    EXPECT_FALSE(all[1].second[0].tabTitleMatchingIndices.has_value());
    EXPECT_TRUE(all[2].second.empty()) << "an empty tab list still gives a pair";

    auto ofSafari = retriever.retrieve(std::set<Pid>{1}, std::nullopt);
    // Browser and Empty both belong to process 1; the one with no tabs counts as well.
    EXPECT_EQ(ofSafari.size(), 2u);
    EXPECT_TRUE(retriever.retrieve(std::set<Pid>{}, std::nullopt).empty());
    // Space 2 holds only window 11 and Space 9 holds none. Sharing one Space with the set is
    // enough, although window 11 also lies on Space 1.
    auto onSpaceTwo = retriever.retrieve(std::nullopt, std::set<std::uint64_t>{2, 9});
    ASSERT_EQ(onSpaceTwo.size(), 1u);
    EXPECT_EQ(onSpaceTwo[0].first.windowID, 11u);

    store->pairs = {{process(3, "Mail"), window(3, 31, "No tabs")}};
    EXPECT_TRUE(retriever.retrieve(std::nullopt, std::nullopt).empty());
}

TEST(InstalledApplicationMixedListDataItemRetriever, MakesOneEntryPerRecordInOrder) {
    auto store = std::make_shared<InstalledApplicationStore>(nullptr);
    InstalledApplicationMixedListDataItemRetriever retriever(store);
    EXPECT_TRUE(retriever.retrieve().empty());

    // The records are set after the retriever was built and had returned an empty result, so this
    // also shows that the store is read anew at each retrieve().
    store->installedApplications = {{"file:///Applications/A.app/", "A", {}, {}},
                                    {"file:///Applications/B.app/", "B", {}, {}},
                                    {"file:///Applications/C.app/", "C", {}, {}}};
    auto items = retriever.retrieve();
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].title(), "A");
    EXPECT_EQ(items[2].title(), "C");
    EXPECT_FALSE(items[1].applicationNameMatchingIndices.has_value());
}

}  // namespace
}  // namespace velmar
