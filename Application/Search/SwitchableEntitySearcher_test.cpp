/*
 * Checks that search results turn back into switcher items of their own kind with the right match
 * ranges. The first tests feed hand-made results, each an item plus a map of ranges, to a mapper
 * built on a null searcher, so they cover mapping alone. The last test sends real queries through
 * the edit-distance searcher, sorts what it publishes and compares each mapped item with its own
 * result's map. Its work runs on deterministic queues, so a query must be sent and the queues
 * drained before its list can be read.
 */
#include "Application/Search/SwitchableEntitySearcher.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <typeinfo>
#include <vector>

#include "Application/Search/EditDistanceSearcherFactory.h"
#include "Application/Search/MixedListEditDistanceSortedSearcher.h"
#include "Application/Search/Testing/FakeSearchable.h"
#include "Application/Switcher/MixedList/InstalledApplicationMixedListDataItem.h"
#include "Application/Switcher/MixedList/TabMixedListDataItem.h"
#include "Application/Switcher/MixedList/Testing/MixedListFakes.h"
#include "Application/Switcher/MixedList/WindowMixedListDataItem.h"
#include "Support/Dispatch/Deterministic.h"
#include "Support/Rx/SerialDispatchQueueScheduler.h"

namespace velmar {
namespace {

using testing::process;
using testing::window;

// A result as any searcher could give it.
class FixedSearchResult final : public SearchResult {
public:
    FixedSearchResult(std::shared_ptr<const Searchable> item, MatchingIndices indices)
        : item_(std::move(item)), indices_(std::move(indices)) {}
    const std::shared_ptr<const Searchable>& item() const override { return item_; }
    MatchingIndices matchingIndices() const override { return indices_; }

private:
    std::shared_ptr<const Searchable> item_;
    MatchingIndices indices_;
};

// Call sites often dereference the returned temporary inside the mapper call. It lives to the end
// of that full expression, so a reference obtained from item() must not be kept beyond it.
std::shared_ptr<const SearchResult> result(std::shared_ptr<const Searchable> item, MatchingIndices indices) {
    return std::make_shared<FixedSearchResult>(std::move(item), std::move(indices));
}

class SwitchableEntitySearcherTest : public ::testing::Test {
protected:
    SwitchableEntitySearcher mapper{nullptr};
    // Shared by the tests and const, so mapped ranges can only show up on a copy. It starts with
    // no ranges set.
    std::shared_ptr<const WindowMixedListDataItem> windowItem =
        std::make_shared<WindowMixedListDataItem>(process(1, "Mail"), window(1, 11, "Inbox"));
};

TEST_F(SwitchableEntitySearcherTest, FillsAWindowItemsRangesFromItsKeys) {
    // One of the two keys is given, which separates a present key from an absent one. The cast
    // also checks the kind, since it gives null for anything but a window item.
    auto onlyProcess = std::dynamic_pointer_cast<const WindowMixedListDataItem>(
        mapper.mixedListDataItem(*result(windowItem, {{"processName", {{0, 2}}}})));
    ASSERT_NE(onlyProcess, nullptr);
    EXPECT_EQ(onlyProcess->processNameMatchingIndices, (IndexRanges{{0, 2}}));
    EXPECT_FALSE(onlyProcess->windowTitleMatchingIndices.has_value());
    EXPECT_EQ(onlyProcess->window->windowID, 11u);

    // An empty list means the key was there without ranges, which must stay distinct from nullopt.
    // The title's ranges are given out of order, {3, 5} before {0, 1}, and must arrive unsorted.
    auto both = std::dynamic_pointer_cast<const WindowMixedListDataItem>(mapper.mixedListDataItem(
        *result(windowItem, {{"processName", {}}, {"windowTitle", {{3, 5}, {0, 1}}}})));
    EXPECT_EQ(both->processNameMatchingIndices, IndexRanges{});
    EXPECT_EQ(both->windowTitleMatchingIndices, (IndexRanges{{3, 5}, {0, 1}}));

    // Ranges of an earlier query are replaced, not merged; a missing key clears them.
    auto again = std::dynamic_pointer_cast<const WindowMixedListDataItem>(
        mapper.mixedListDataItem(*result(both, {{"processName", {{1, 2}}}})));
    // The input is the mapped item from above, which already carries title ranges. A mapping that
    // only wrote the keys it found would leave {3, 5} and {0, 1} in place.
    EXPECT_EQ(again->processNameMatchingIndices, (IndexRanges{{1, 2}}));
    EXPECT_FALSE(again->windowTitleMatchingIndices.has_value());
}

TEST_F(SwitchableEntitySearcherTest, FillsApplicationAndTabItemsFromTheirOwnKeys) {
    auto application = std::make_shared<InstalledApplicationMixedListDataItem>(
        InstalledApplication{"file:///Applications/Notes.app/", "Notes", {}, {}});
    // An application item has no field for windowTitle, so that extra key must be passed over
    // without an error.
    auto mappedApplication =
        std::dynamic_pointer_cast<const InstalledApplicationMixedListDataItem>(mapper.mixedListDataItem(
            *result(application, {{"applicationName", {{0, 1}}}, {"windowTitle", {{0, 3}}}})));
    ASSERT_NE(mappedApplication, nullptr);
    EXPECT_EQ(mappedApplication->applicationNameMatchingIndices, (IndexRanges{{0, 1}}));

    auto tab = std::make_shared<TabMixedListDataItem>(process(1, "Safari"), window(1, 11, "W"),
                                                      testing::tab(1, 11, "Docs"));
    auto mappedTab = std::dynamic_pointer_cast<const TabMixedListDataItem>(
        mapper.mixedListDataItem(*result(tab, {{"tabTitle", {{1, 2}}}, {"processName", {{0, 3}}}})));
    ASSERT_NE(mappedTab, nullptr);
    EXPECT_EQ(mappedTab->tabTitleMatchingIndices, (IndexRanges{{1, 2}}));
    EXPECT_EQ(mappedTab->processNameMatchingIndices, (IndexRanges{{0, 3}}));
    EXPECT_EQ(mappedTab->tab.title, "Docs");

    // With an empty map both range fields of the tab end as nullopt, not as empty lists.
    auto noIndices =
        std::dynamic_pointer_cast<const TabMixedListDataItem>(mapper.mixedListDataItem(*result(tab, {})));
    EXPECT_FALSE(noIndices->tabTitleMatchingIndices.has_value());
    EXPECT_FALSE(noIndices->processNameMatchingIndices.has_value());
}

TEST_F(SwitchableEntitySearcherTest, MapsListsInOrderAndRefusesUnknownKinds) {
    EXPECT_TRUE(mapper.mixedListDataItems({}).empty());

    auto second = std::make_shared<WindowMixedListDataItem>(process(2, "Notes"), window(2, 21, "Ideas"));
    // Window 21 of process 2 is put before window 11 of process 1, so sorting by either number
    // would show up as a wrong order.
    auto items = mapper.mixedListDataItems({result(second, {}), result(windowItem, {})});
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0]->title(), "Ideas");
    EXPECT_EQ(items[1]->title(), "Inbox");

    // This item is searchable but is no switcher item, which the single mapping reports by
    // throwing and the list mapping by ending the program.
    auto stranger = testing::single("stranger");
    EXPECT_THROW(mapper.mixedListDataItem(*result(stranger, {})), SwitchableEntitySearcher::Error);
    // The statement runs in a child process whose error output must match the text, so the test
    // itself survives.
    EXPECT_DEATH(mapper.mixedListDataItems({result(stranger, {})}), "unknown kind");
}

// The ranges of an item kind's keys, as the mapped item carries them.
std::map<std::string, std::optional<IndexRanges>> carried(const MixedListDataItem& item) {
    if (const auto* window = dynamic_cast<const WindowMixedListDataItem*>(&item)) {
        return {{"processName", window->processNameMatchingIndices},
                {"windowTitle", window->windowTitleMatchingIndices}};
    }
    if (const auto* application = dynamic_cast<const InstalledApplicationMixedListDataItem*>(&item)) {
        return {{"applicationName", application->applicationNameMatchingIndices}};
    }
    // A cast to a reference throws for any other kind, so a new kind needs its own branch here
    // before it can be compared.
    const auto& tab = dynamic_cast<const TabMixedListDataItem&>(item);
    return {{"processName", tab.processNameMatchingIndices}, {"tabTitle", tab.tabTitleMatchingIndices}};
}

// The edit-distance searcher's results are read without their maps: the items of a whole list, of
// every kind, carry exactly the ranges that each result's map holds, and share the searched items'
// records.
TEST_F(SwitchableEntitySearcherTest, MapsTheEditDistanceSearchersListsWithTheRangesOfTheirMaps) {
    // Set up before the factory makes its scheduler and, being declared first, destroyed after
    // everything that uses it.
    dispatch::DeterministicScope deterministic;
    EditDistanceSearcherFactory factory(
        std::make_shared<EditDistanceMatrixSetComputer>(std::make_shared<EditDistanceMatrixComputer>()),
        std::make_shared<EditDistanceMatrixSetTrimmer>(),
        std::make_shared<EditDistanceSearcherResultComputer>(
            std::make_shared<MatrixMatchingIndicesComputer>()),
        rx::SerialDispatchQueueScheduler::make("editDistanceSearcherScheduler",
                                               dispatch::QoS::userInteractive));
    // Every kind has a text starting with "Not", so the queries "no" and "not" have something to
    // match in a window, an application and a tab. "ideas" is aimed at the last window's title.
    const std::vector<std::shared_ptr<const Searchable>> searched{
        windowItem,
        std::make_shared<InstalledApplicationMixedListDataItem>(
            InstalledApplication{"file:///Applications/Notes.app/", "Notes", {}, {}}),
        std::make_shared<TabMixedListDataItem>(process(3, "Safari"), window(3, 31, "W"),
                                               testing::tab(3, 31, "Notebook")),
        std::make_shared<WindowMixedListDataItem>(process(2, "Notes"), window(2, 21, "Ideas"))};
    auto searcher = factory.makeEditDistanceSearcher(searched);

    std::vector<SearchResults> lists;
    searcher->searchResults().subscribe([&](const EditDistanceSearcher::Results& results) {
        lists.push_back(MixedListEditDistanceSortedSearcher::sorted(results));
    });
    // Draining after each query puts its list into lists before the next query is sent, so
    // lists[0], lists[1] and lists[2] answer the queries in order.
    for (const char* query : {"no", "not", "ideas"}) {
        searcher->publishSubject().onNext(query);
        dispatch::runUntilIdle();
    }

    ASSERT_EQ(lists.size(), 3u);
    for (const auto& results : lists) {
        auto items = mapper.mixedListDataItems(results);
        // Items that match a query poorly are still in its results, so each list has all four.
        ASSERT_EQ(items.size(), searched.size());
        for (std::size_t index = 0; index < items.size(); ++index) {
            SCOPED_TRACE("item " + std::to_string(index) + ": " + items[index]->title());
            const auto& original = results[index]->item();
            // typeid of a dereferenced pointer gives the dynamic type, so this compares the kinds
            // of the two items.
            EXPECT_EQ(typeid(*items[index]), typeid(*original));
            std::map<std::string, std::optional<IndexRanges>> expected;
            for (const auto& [key, ranges] : results[index]->matchingIndices()) {
                expected[key] = ranges;
            }
            auto actual = carried(*items[index]);
            // Fields whose key is missing from the result's map are expected to be nullopt. A key
            // in the map that the item has no field for stays in expected and fails the
            // comparison.
            for (auto& [key, ranges] : actual) {
                if (!expected.contains(key)) {
                    expected[key] = std::nullopt;
                }
            }
            EXPECT_EQ(actual, expected);
            if (const auto* window = dynamic_cast<const WindowMixedListDataItem*>(items[index].get())) {
                const auto& from = dynamic_cast<const WindowMixedListDataItem&>(*original);
                EXPECT_EQ(window->window.get(), from.window.get()) << "the record is shared, not copied";
                EXPECT_EQ(window->process.get(), from.process.get());
            }
        }
    }
    // The third list answers "ideas", so the window with that title must come first.
    EXPECT_EQ(mapper.mixedListDataItems(lists[2]).front()->title(), "Ideas");
}

}  // namespace
}  // namespace velmar
