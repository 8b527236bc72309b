#include "Application/Search/MixedListOrlundFuzzySearcher.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Application/Search/Testing/FakeSearchable.h"
#include "Application/Switcher/MixedList/Testing/MixedListFakes.h"
#include "Support/Dispatch/Deterministic.h"
#include "Support/Rx/DisposeBag.h"
#include "Support/Rx/SerialDispatchQueueScheduler.h"

namespace velmar {
namespace {

int weight(const std::string& pattern, const std::string& text) {
    return FuzzyMatcher::match(pattern, FuzzyMatcher::Prepared(text)).weight;
}

class FuzzySearcherTest : public ::testing::Test {
protected:
    dispatch::DeterministicScope deterministic;
    rx::SchedulerRef scheduler =
        rx::SerialDispatchQueueScheduler::make("fuzzy", dispatch::QoS::userInitiated);

    int scoreOf(const std::shared_ptr<const Searchable>& item, const std::string& query) {
        OrlundFuzzySearcher searcher({item}, scheduler);
        return searcher.score(query).at(0).score();
    }
};

TEST_F(FuzzySearcherTest, CountsTheBetterOfTheWholeQueryAndItsBestWord) {
    auto item = testing::single("Project Notes");
    // The words alone: "notes" matches better than the whole "zz notes", which does not match at all.
    EXPECT_EQ(scoreOf(item, "zz notes"), weight("notes", "Project Notes"));
    // The whole query wins when it is better than any word.
    EXPECT_EQ(scoreOf(item, "project notes"), weight("project notes", "Project Notes"));
    EXPECT_GT(weight("project notes", "Project Notes"), weight("project", "Project Notes"));
}

TEST_F(FuzzySearcherTest, SplitsWordsAtAnyRunOfSpacesButMatchesTheWholeAsTyped) {
    auto item = testing::single("a  b");
    OrlundFuzzySearcher searcher({item}, scheduler);
    // "a  b" as a whole matches the text with its two spaces exactly.
    EXPECT_EQ(searcher.score("a  b").at(0).score(), weight("a  b", "a  b"));
    EXPECT_EQ(searcher.score("  notes  ").at(0).score(), 0);
    auto notes = testing::single("notes");
    EXPECT_EQ(scoreOf(notes, "  notes  "), weight("notes", "notes"));
    // Spaces only: no words, the whole query alone.
    EXPECT_EQ(scoreOf(item, "  "), weight("  ", "a  b"));
    EXPECT_GT(weight("  ", "a  b"), 0);
}

TEST_F(FuzzySearcherTest, SumsTheAttributesAndReportsEveryKey) {
    auto item = testing::windowLike("Notes", "Notes archive");
    OrlundFuzzySearcher searcher({item}, scheduler);
    auto result = searcher.score("notes").at(0);
    EXPECT_EQ(result.score(), weight("notes", "Notes") + weight("notes", "Notes archive"));
    EXPECT_EQ(result.matchingIndices().at("processName"), (IndexRanges{{0, 5}}));
    EXPECT_EQ(result.matchingIndices().at("windowTitle"), (IndexRanges{{0, 5}}));

    auto partial = searcher.score("arch").at(0);
    ASSERT_EQ(partial.matchingIndices().size(), 2u);
    EXPECT_EQ(partial.matchingIndices().at("processName"), IndexRanges{});
}

class MixedListFuzzySearcherTest : public FuzzySearcherTest {
protected:
    std::shared_ptr<testing::FakeSortedWindowDataStore> store =
        std::make_shared<testing::FakeSortedWindowDataStore>();
    std::shared_ptr<FilteredMixedListDataItemsRetriever> retriever =
        std::make_shared<FilteredMixedListDataItemsRetriever>(
            std::make_shared<WindowMixedListDataItemRetriever>(WindowMixedListDataItemRetriever{
                store, std::make_shared<testing::FakeWindowWorkspacesRetriever>()}),
            std::make_shared<InstalledApplicationMixedListDataItemRetriever>(
                std::make_shared<InstalledApplicationStore>(nullptr)),
            std::make_shared<TabMixedListDataItemRetriever>(TabMixedListDataItemRetriever{
                store, std::make_shared<testing::FakeWindowWorkspacesRetriever>()}),
            std::make_shared<ActiveApplicationRetriever>(),
            std::make_shared<testing::FakeActiveWorkspacesRetriever>());
    MixedListOrlundFuzzySearcher searcher{std::make_shared<OrlundFuzzySearcher::Factory>(scheduler),
                                          retriever, ItemTypes{ItemType::window}, ItemFilters{}};
    rx::DisposeBag bag;
    std::vector<std::vector<std::string>> lists;

    void listen() {
        searcher.results()
            .subscribe([this](const SearchResults& results) {
                std::vector<std::string> titles;
                for (const auto& result : results) {
                    titles.push_back(
                        std::dynamic_pointer_cast<const MixedListDataItem>(result->item())->title());
                }
                lists.push_back(titles);
            })
            .disposed(bag);
    }
};

TEST_F(MixedListFuzzySearcherTest, ListsOnlyMatchesHighestScoreFirst) {
    EXPECT_THROW(searcher.search("a"), MixedListOrlundFuzzySearcher::Error);
    EXPECT_THROW(searcher.results(), MixedListOrlundFuzzySearcher::Error);

    store->pairs = {{testing::process(1, "Terminal"), testing::window(1, 11, "zsh")},
                    {testing::process(2, "Mail"), testing::window(2, 21, "Inbox (3 messages)")},
                    {testing::process(3, "Notes"), testing::window(3, 31, "Mailing list")}};
    searcher.loadData();
    searcher.search("lost before anyone listens");
    listen();
    searcher.search("mail");
    dispatch::runUntilIdle();

    ASSERT_EQ(lists.size(), 1u);
    EXPECT_EQ(lists[0], (std::vector<std::string>{"Inbox (3 messages)", "Mailing list"}));
}

TEST_F(MixedListFuzzySearcherTest, GivenItemsReplaceTheRetrievedOnes) {
    store->pairs = {{testing::process(1, "Mail"), testing::window(1, 11, "Inbox")}};
    searcher.loadData({std::make_shared<WindowMixedListDataItem>(testing::process(2, "Notes"),
                                                                 testing::window(2, 21, "Mail drafts"))});
    listen();
    searcher.search("mail");
    dispatch::runUntilIdle();

    ASSERT_EQ(lists.size(), 1u);
    EXPECT_EQ(lists[0], (std::vector<std::string>{"Mail drafts"}));
    EXPECT_EQ(store->reads, 0);
}

}  // namespace
}  // namespace velmar
