/*
 * Checks the fuzzy scorer directly through its synchronous score call, then behind the mixed-list
 * searcher through its result stream. Expected scores come from calling the matcher itself, apart
 * from plain zeros, so the tests pin how weights are combined and not how large they are. The
 * stream tests load, listen, search and then drain the dispatch queues before they read the
 * collected lists.
 */
#include "Application/Search/MixedListOrlundFuzzySearcher.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "Application/Search/Testing/FakeSearchable.h"
#include "Application/Switcher/MixedList/Testing/MixedListFakes.h"
#include "Support/Dispatch/Deterministic.h"
#include "Support/Rx/DisposeBag.h"
#include "Support/Rx/SerialDispatchQueueScheduler.h"

namespace velmar {
namespace {

// Prepares the text the way CachedSearchable does, so the weight can be compared with a searcher's
// score for an item with a single attribute.
int weight(const std::string& pattern, const std::string& text) {
    return FuzzyMatcher::match(pattern, FuzzyMatcher::Prepared(text)).weight;
}

class FuzzySearcherTest : public ::testing::Test {
protected:
    dispatch::DeterministicScope deterministic;
    rx::SchedulerRef scheduler =
        rx::SerialDispatchQueueScheduler::make("fuzzy", dispatch::QoS::userInitiated);

    // Scores synchronously, without going through the scheduler or a subscription. Index 0 exists
    // even when nothing matches, because score returns one result per item.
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
    // Without this gap the check above could not tell the whole query's weight from that of the
    // word "project".
    EXPECT_GT(weight("project notes", "Project Notes"), weight("project", "Project Notes"));
}

// Ties between equal weights: the whole query wins over its best word, and among words the
// earliest wins. The texts are made so that the weights tie while the matched parts differ (a
// character that scores exactly what the gap before it costs; two letters whose lead costs equal).
struct TieCase {
    // Becomes part of the generated test name, so it may hold only characters that GoogleTest
    // accepts there.
    const char* name;
    std::string text;
    std::string query;
    // Matched ranges with an exclusive end, under the key "text". They show which candidate was
    // chosen, which equal weights cannot.
    IndexRanges expected;
};

// GoogleTest finds this by argument-dependent lookup and prints the name in place of the raw bytes
// of the struct.
void PrintTo(const TieCase& example, std::ostream* out) {
    *out << example.name;
}

class FuzzySearcherTies : public FuzzySearcherTest, public ::testing::WithParamInterface<TieCase> {};

TEST_P(FuzzySearcherTies, ChooseTheWholeQueryThenTheEarliestWord) {
    const auto& example = GetParam();
    OrlundFuzzySearcher searcher({testing::single(example.text)}, scheduler);
    EXPECT_EQ(searcher.score(example.query).at(0).matchingIndices().at("text"), example.expected);
}

// With 16 fillers the final space is at index 18, so the whole query "ab " matches {0, 2} and {18,
// 19} and ties with the word "ab". One filler more makes the gap cost more than the space earns,
// and the word wins.
const std::string ab16 = "ab" + std::string(16, 'x') + " ";
const std::string ab17 = "ab" + std::string(17, 'x') + " ";

// In "xxba" the b is at 2 and the a at 3, so the chosen word shows in the range: "a b" must give
// {3, 4} and "b a" must give {2, 3}. Running both orders rules out a preference for a letter or a
// position in the text.
INSTANTIATE_TEST_SUITE_P(
    Cases,
    FuzzySearcherTies,
    ::testing::Values(TieCase{"wholeQueryOnATie", ab16, "ab ", {{0, 2}, {18, 19}}},
                      TieCase{"betterWordOverTheWholeQuery", ab17, "ab ", {{0, 2}}},
                      TieCase{"firstOfTwoEqualWords", "xxba", "a b", {{3, 4}}},
                      TieCase{"firstOfTwoEqualWordsTheOtherWay", "xxba", "b a", {{2, 3}}}),
    [](const auto& info) { return std::string(info.param.name); });

// The cases above tie only if the matcher weighs them so.
TEST_F(FuzzySearcherTest, TheTieCasesTie) {
    EXPECT_EQ(weight("ab ", ab16), weight("ab", ab16));
    EXPECT_LT(weight("ab ", ab17), weight("ab", ab17));
    EXPECT_EQ(weight("a", "xxba"), weight("b", "xxba"));
    // The whole query matches nothing here, which leaves the choice to the two words.
    EXPECT_EQ(weight("a b", "xxba"), 0);
}

TEST_F(FuzzySearcherTest, SplitsWordsAtAnyRunOfSpacesButMatchesTheWholeAsTyped) {
    auto item = testing::single("a  b");
    OrlundFuzzySearcher searcher({item}, scheduler);
    // "a  b" as a whole matches the text with its two spaces exactly.
    EXPECT_EQ(searcher.score("a  b").at(0).score(), weight("a  b", "a  b"));
    // Neither the padded query nor the word "notes" is found in "a  b", so both candidates weigh
    // 0.
    EXPECT_EQ(searcher.score("  notes  ").at(0).score(), 0);
    auto notes = testing::single("notes");
    // The whole query needs spaces that the text lacks, so the score has to come from the word
    // without its padding.
    EXPECT_EQ(scoreOf(notes, "  notes  "), weight("notes", "notes"));
    // Spaces only: no words, the whole query alone.
    EXPECT_EQ(scoreOf(item, "  "), weight("  ", "a  b"));
    // Rules out that the equality above holds merely because both sides are 0.
    EXPECT_GT(weight("  ", "a  b"), 0);
}

TEST_F(FuzzySearcherTest, SumsTheAttributesAndReportsEveryKey) {
    auto item = testing::windowLike("Notes", "Notes archive");
    OrlundFuzzySearcher searcher({item}, scheduler);
    auto result = searcher.score("notes").at(0);
    // The word is found in both attributes, and the item's score is the two weights added, not the
    // better of them.
    EXPECT_EQ(result.score(), weight("notes", "Notes") + weight("notes", "Notes archive"));
    EXPECT_EQ(result.matchingIndices().at("processName"), (IndexRanges{{0, 5}}));
    EXPECT_EQ(result.matchingIndices().at("windowTitle"), (IndexRanges{{0, 5}}));

    // "arch" occurs only in the window title. The process name still has its key, with no ranges,
    // so a caller can look up either attribute without checking first.
    auto partial = searcher.score("arch").at(0);
    ASSERT_EQ(partial.matchingIndices().size(), 2u);
    EXPECT_EQ(partial.matchingIndices().at("processName"), IndexRanges{});
}

// Adds a searcher limited to windows over the fake store. Members are initialised in declaration
// order, so store and retriever have to stay above the searcher that is built from them.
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

    // Has to follow a load, since results throws before one, and precede the query under test,
    // since one sent with no listener is lost. It does not drain; the tests do that after
    // searching.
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

    // "Terminal" has all the letters of "mail" but in another order, and that item is expected to
    // drop out. The second window matches through its process name and the third through its
    // title, where the exact name must rank higher. The list shows titles, so the winner appears
    // as "Inbox (3 messages)".
    store->pairs = {{testing::process(1, "Terminal"), testing::window(1, 11, "zsh")},
                    {testing::process(2, "Mail"), testing::window(2, 21, "Inbox (3 messages)")},
                    {testing::process(3, "Notes"), testing::window(3, 31, "Mailing list")}};
    searcher.loadData();
    searcher.search("lost before anyone listens");
    listen();
    searcher.search("mail");
    dispatch::runUntilIdle();

    // Only "mail" produced a list; the query sent before listening left no trace.
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_EQ(lists[0], (std::vector<std::string>{"Inbox (3 messages)", "Mailing list"}));
}

TEST_F(MixedListFuzzySearcherTest, GivenItemsReplaceTheRetrievedOnes) {
    // The stored window belongs to "Mail" and would match the query too, so its absence from the
    // list shows that the given item replaced it and was not added to it.
    store->pairs = {{testing::process(1, "Mail"), testing::window(1, 11, "Inbox")}};
    searcher.loadData({std::make_shared<WindowMixedListDataItem>(testing::process(2, "Notes"),
                                                                 testing::window(2, 21, "Mail drafts"))});
    listen();
    searcher.search("mail");
    dispatch::runUntilIdle();

    ASSERT_EQ(lists.size(), 1u);
    EXPECT_EQ(lists[0], (std::vector<std::string>{"Mail drafts"}));
    // Zero reads confirm that loading given items does not touch the store at all.
    EXPECT_EQ(store->reads, 0);
}

}  // namespace
}  // namespace velmar
