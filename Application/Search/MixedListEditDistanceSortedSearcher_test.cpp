/*
 * Runs the sorted searcher over fake window and application stores with the real edit-distance
 * pipeline behind it. The fixture puts that pipeline on one serial scheduler inside a
 * deterministic dispatch scope, and runUntilIdle carries out the queued work. A test fills the
 * stores, loads, listens, searches and drains, then inspects the lists the subscription collected.
 */
#include "Application/Search/MixedListEditDistanceSortedSearcher.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Application/Search/SwitchableEntitySearcher.h"
#include "Application/Switcher/MixedList/Testing/MixedListFakes.h"
#include "Support/Dispatch/Deterministic.h"
#include "Support/Rx/DisposeBag.h"
#include "Support/Rx/SerialDispatchQueueScheduler.h"

namespace velmar {
namespace {

using testing::process;
using testing::window;

class SortedSearcherTest : public ::testing::Test {
protected:
    // Declared first, so it is in force before the scheduler below is made and is destroyed after
    // the other members.
    dispatch::DeterministicScope deterministic;
    std::shared_ptr<testing::FakeSortedWindowDataStore> store =
        std::make_shared<testing::FakeSortedWindowDataStore>();
    // Built with a null argument; a test that needs applications assigns installedApplications
    // directly.
    std::shared_ptr<InstalledApplicationStore> applications =
        std::make_shared<InstalledApplicationStore>(nullptr);
    std::shared_ptr<FilteredMixedListDataItemsRetriever> retriever =
        std::make_shared<FilteredMixedListDataItemsRetriever>(
            std::make_shared<WindowMixedListDataItemRetriever>(WindowMixedListDataItemRetriever{
                store, std::make_shared<testing::FakeWindowWorkspacesRetriever>()}),
            std::make_shared<InstalledApplicationMixedListDataItemRetriever>(applications),
            std::make_shared<TabMixedListDataItemRetriever>(TabMixedListDataItemRetriever{
                store, std::make_shared<testing::FakeWindowWorkspacesRetriever>()}),
            std::make_shared<ActiveApplicationRetriever>(),
            std::make_shared<testing::FakeActiveWorkspacesRetriever>());
    rx::SchedulerRef scheduler = rx::SerialDispatchQueueScheduler::make("editDistanceSearcherScheduler",
                                                                        dispatch::QoS::userInteractive);
    std::shared_ptr<EditDistanceSearcherFactory> editDistanceSearcherFactory =
        std::make_shared<EditDistanceSearcherFactory>(
            std::make_shared<EditDistanceMatrixSetComputer>(std::make_shared<EditDistanceMatrixComputer>()),
            std::make_shared<EditDistanceMatrixSetTrimmer>(),
            std::make_shared<EditDistanceSearcherResultComputer>(
                std::make_shared<MatrixMatchingIndicesComputer>()),
            scheduler);
    std::shared_ptr<MixedListEditDistanceSortedSearcher> searcher =
        std::make_shared<MixedListEditDistanceSortedSearcher>(
            std::make_shared<MixedListEditDistanceSearcherFactory>(retriever, editDistanceSearcherFactory),
            ItemTypes{ItemType::window, ItemType::application},
            ItemFilters{});

    rx::DisposeBag bag;
    std::vector<SearchResults> lists;

    // Subscribes to the searcher that is current now, so it must follow a load, and a later load
    // needs another call. The drain delivers a replayed query, if there is one, before the test
    // sends more.
    void listen() {
        searcher->results()
            .subscribe([this](const SearchResults& results) { lists.push_back(results); })
            .disposed(bag);
        dispatch::runUntilIdle();
    }

    static std::vector<std::string> titles(const SearchResults& results) {
        std::vector<std::string> titles;
        for (const auto& result : results) {
            // The cast holds because the tests load only switcher items; the title is what tells
            // them apart in the expectations.
            titles.push_back(std::dynamic_pointer_cast<const MixedListDataItem>(result->item())->title());
        }
        return titles;
    }
};

TEST_F(SortedSearcherTest, FailsBeforeAnyLoad) {
    // EXPECT_THROW checks only the type of what is thrown, so comparing the enum value needs a
    // catch.
    try {
        searcher->search("a");
        FAIL() << "searched without data";
    } catch (MixedListEditDistanceSortedSearcher::Error error) {
        EXPECT_EQ(error, MixedListEditDistanceSortedSearcher::Error::dataNotLoaded);
    }
    EXPECT_THROW(searcher->results(), MixedListEditDistanceSortedSearcher::Error);
}

TEST_F(SortedSearcherTest, ListsEveryItemBestMatchFirst) {
    // The process names share no letter with "ab", which leaves the titles to decide. The store
    // order is the reverse of the expected one for the windows, so an unsorted list would fail.
    store->pairs = {{process(1, "zzz"), window(1, 11, "nothing here")},
                    {process(2, "zzz"), window(2, 21, "xaxb")},
                    {process(3, "zzz"), window(3, 31, "cab")}};
    applications->installedApplications = {{"file:///Users/someone/Tool.app/", "axxb", {}, {}}};
    searcher->loadData();
    listen();
    searcher->search("ab");
    dispatch::runUntilIdle();

    // An assertion that stops the test, because the lines below index the first list.
    ASSERT_EQ(lists.size(), 1u);
    // cab (−0.909…), xaxb (−0.454…), the application's axxb (0.5), and the window matching nothing.
    EXPECT_EQ(titles(lists[0]), (std::vector<std::string>{"cab", "xaxb", "axxb", "nothing here"}));
    // In "cab" the letters of "ab" sit at 1 and 2, which is {1, 3} with an exclusive end.
    EXPECT_EQ(lists[0][0]->matchingIndices().at("windowTitle"), (IndexRanges{{1, 3}}));
}

TEST_F(SortedSearcherTest, EqualScoresKeepTheMostRecentlyUsedOrderAtEveryKeystroke) {
    // The count matters: common std::sort implementations use insertion sort on small ranges,
    // which keeps ties in order and would hide a lost stability.
    for (Pid pid = 1; pid <= 40; ++pid) {
        // Every title matches "not" equally well; the order of the store must survive the sort.
        store->pairs.push_back(
            {process(pid, "App"), window(pid, static_cast<WindowID>(pid), "Notes " + std::to_string(pid))});
    }
    std::vector<std::string> mostRecentFirst;
    for (const auto& [process, window] : store->pairs) {
        mostRecentFirst.push_back(window.title);
    }
    searcher->loadData();
    listen();
    // The last step goes back from "not" to "no", so shrinking a query is checked as well as
    // extending it.
    for (const char* query : {"n", "no", "not", "no"}) {
        searcher->search(query);
    }
    dispatch::runUntilIdle();

    // Queries sent without draining in between are not merged: four queries give four lists.
    ASSERT_EQ(lists.size(), 4u);
    for (const auto& list : lists) {
        EXPECT_EQ(titles(list), mostRecentFirst);
    }
}

TEST_F(SortedSearcherTest, LoadingGivenItemsSearchesOnlyThose) {
    store->pairs = {{process(1, "Mail"), window(1, 11, "Inbox")}};
    searcher->loadData(std::vector<std::shared_ptr<const Searchable>>{});
    listen();
    searcher->search("in");
    dispatch::runUntilIdle();

    ASSERT_EQ(lists.size(), 1u);
    // An empty given list still counts as loaded, so a list is published and nothing is thrown.
    // The store holds "Inbox", which would have been listed for "in" had it been consulted.
    EXPECT_TRUE(lists[0].empty());
    EXPECT_EQ(store->reads, 0);
}

TEST_F(SortedSearcherTest, AReloadRetrievesAgainAndOldStreamsHearNothingMore) {
    store->pairs = {{process(1, "Mail"), window(1, 11, "Inbox")}};
    searcher->loadData();
    listen();
    searcher->search("in");
    dispatch::runUntilIdle();

    store->pairs.push_back({process(2, "Notes"), window(2, 21, "Ideas")});
    searcher->loadData();
    // Two reads after two loads: the second load goes back to the store instead of reusing the
    // first one's items.
    EXPECT_EQ(store->reads, 2);
    // This goes to the new searcher, which has no listener yet; it is kept and replayed when
    // listen subscribes again below.
    searcher->search("id");
    dispatch::runUntilIdle();
    ASSERT_EQ(lists.size(), 1u) << "the first stream is bound to the first searcher";

    listen();
    searcher->search("id");
    dispatch::runUntilIdle();
    ASSERT_EQ(lists.size(), 3u);  // the replayed query, then the new one
    // "Ideas" moves ahead of "Inbox" although it is second in the store, and "Inbox" stays listed
    // because a poor match is not dropped. Index 2 follows the old stream's "in" at 0 and the
    // replayed "id" at 1.
    EXPECT_EQ(titles(lists[2]), (std::vector<std::string>{"Ideas", "Inbox"}));
}

}  // namespace
}  // namespace velmar
