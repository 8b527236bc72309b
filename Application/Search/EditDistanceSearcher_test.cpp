#include "Application/Search/EditDistanceSearcher.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "Application/Search/Testing/FakeSearchable.h"
#include "Application/Search/Testing/SeededTexts.h"
#include "Support/Dispatch/Deterministic.h"
#include "Support/Rx/DisposeBag.h"
#include "Support/Rx/SerialDispatchQueueScheduler.h"

namespace velmar {
namespace {

using testing::windowLike;

// What a result list says, item by item: distances and ranges by key.
struct Scored {
    std::map<std::string, double> distance;
    MatchingIndices ranges;
    bool operator==(const Scored&) const = default;
};

std::vector<Scored> scored(const EditDistanceSearcher::Results& results) {
    std::vector<Scored> list;
    for (const auto& result : *results) {
        list.push_back({result.distance(), result.matchingIndices()});
    }
    return list;
}

class EditDistanceSearcherTest : public ::testing::Test {
protected:
    dispatch::DeterministicScope deterministic;
    rx::SchedulerRef scheduler = rx::SerialDispatchQueueScheduler::make("editDistanceSearcherScheduler",
                                                                        dispatch::QoS::userInteractive);

    std::shared_ptr<EditDistanceSearcher> makeSearcher(std::vector<std::shared_ptr<const Searchable>> items) {
        auto matrixComputer = std::make_shared<EditDistanceMatrixComputer>();
        return std::make_shared<EditDistanceSearcher>(
            std::move(items), std::make_shared<EditDistanceMatrixSetComputer>(matrixComputer),
            std::make_shared<EditDistanceMatrixSetTrimmer>(),
            std::make_shared<EditDistanceSearcherResultComputer>(
                std::make_shared<MatrixMatchingIndicesComputer>()),
            scheduler);
    }

    // The results of the query on a searcher that has seen nothing else.
    std::vector<Scored> fromScratch(const std::vector<std::shared_ptr<const Searchable>>& items,
                                    const std::string& query) {
        auto searcher = makeSearcher(items);
        return scored(searcher->results(searcher->searchData(std::nullopt, query)));
    }

    void subscribe(const EditDistanceSearcher& searcher) {
        searcher.searchResults()
            .subscribe([this](const EditDistanceSearcher::Results& results) {
                EXPECT_TRUE(scheduler->now() == dispatch::now());
                lists.push_back(results);
            })
            .disposed(bag);
        // The subscription itself is made on the scheduler; queries count from then on.
        dispatch::runUntilIdle();
    }

    std::vector<EditDistanceSearcher::Results> lists;
    rx::DisposeBag bag;
};

TEST_F(EditDistanceSearcherTest, AnswersEveryQueryInOrderOnItsScheduler) {
    auto items = std::vector<std::shared_ptr<const Searchable>>{windowLike("Mail", "Inbox"),
                                                                windowLike("Terminal", "zsh ~/src"),
                                                                windowLike("Safari", "Mail - Search")};
    auto searcher = makeSearcher(items);
    subscribe(*searcher);

    searcher->publishSubject().onNext("ma");
    searcher->publishSubject().onNext("mai");
    searcher->publishSubject().onNext("ter");
    EXPECT_TRUE(lists.empty()) << "nothing runs before the scheduler does";
    dispatch::runUntilIdle();

    ASSERT_EQ(lists.size(), 3u);
    EXPECT_EQ(scored(lists[0]), fromScratch(items, "ma"));
    EXPECT_EQ(scored(lists[1]), fromScratch(items, "mai"));
    EXPECT_EQ(scored(lists[2]), fromScratch(items, "ter"));
    // One result per item, in the items' order.
    ASSERT_EQ(lists[2]->size(), 3u);
    for (std::size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ((*lists[2])[i].item(), items[i]);
    }
}

TEST_F(EditDistanceSearcherTest, ExtendsTrimsOrRecomputesOnlyWhatTheQueryChanged) {
    auto items = std::vector<std::shared_ptr<const Searchable>>{windowLike("Xcode", "abacus.swift"),
                                                                windowLike("Preview", "AX notes")};
    auto searcher = makeSearcher(items);

    auto ab = searcher->searchData(std::nullopt, "ab");
    auto abc = searcher->searchData(ab, "abc");
    auto abAgain = searcher->searchData(abc, "ab");
    auto ax = searcher->searchData(abAgain, "ax");
    auto axCapital = searcher->searchData(ax, "AX");

    const auto& abRows = ab.matrixSet->rows();
    // abc: the three rows of ab, plus one.
    ASSERT_EQ(abc.matrixSet->rowCount(), 4u);
    EXPECT_TRUE(std::equal(abRows.begin(), abRows.end(), abc.matrixSet->rows().begin()));
    // ab again: the same rows, none computed.
    EXPECT_EQ(abAgain.matrixSet->rows(), abRows);
    // ax: the rows of the common "a" kept, one row computed.
    ASSERT_EQ(ax.matrixSet->rowCount(), 3u);
    EXPECT_EQ(ax.matrixSet->rows()[1], abRows[1]);
    EXPECT_NE(ax.matrixSet->rows()[2], abRows[2]);
    // AX folds like ax: every row kept, and the answer is the same.
    EXPECT_EQ(axCapital.matrixSet->rows(), ax.matrixSet->rows());
    EXPECT_EQ(axCapital.query, "AX");

    EXPECT_EQ(scored(searcher->results(abc)), fromScratch(items, "abc"));
    EXPECT_EQ(scored(searcher->results(abAgain)), fromScratch(items, "ab"));
    EXPECT_EQ(scored(searcher->results(ax)), fromScratch(items, "ax"));
    EXPECT_EQ(scored(searcher->results(axCapital)), scored(searcher->results(ax)));
}

// A list shares the ranges of attributes that the last character left unchanged with the lists of
// the shorter queries: it must keep them, and read them right, after every earlier state is gone.
TEST_F(EditDistanceSearcherTest, AListKeepsTheRangesItSharesWithTheShorterQueries) {
    auto items = std::vector<std::shared_ptr<const Searchable>>{windowLike("Terminal", "quarterly report"),
                                                                windowLike("Mail", "Quarter notes"),
                                                                windowLike("Notes", "zsh")};
    auto searcher = makeSearcher(items);
    EditDistanceSearcher::Results last;
    {
        std::optional<SearchData> previous;
        for (const std::string query : {"q", "qu", "qua", "quar", "quarx", "quarxz"}) {
            previous = searcher->searchData(previous, query);
        }
        last = searcher->results(*previous);
        // x and z occur in no text: every range of the last list lies in earlier lists.
        ASSERT_FALSE(last->sources().empty());
    }
    EXPECT_EQ(scored(last), fromScratch(items, "quarxz"));
    EXPECT_EQ(last->begin()->ranges(1).size(), 1u);
}

// Typing can change the last character of the folded query without changing its length: a Hangul
// syllable takes its final consonant, an emoji takes a skin-tone modifier. The raw queries then
// start with one another although the folded characters differ, and the kept row must not stand.
struct ReplacedCharacterCase {
    const char* name;
    const char* before;
    const char* after;
};

// Tests are listed by name, never by the bytes of their parameter.
void PrintTo(const ReplacedCharacterCase& c, std::ostream* os) {
    *os << c.name;
}

class EditDistanceSearcherReplacedCharacter : public EditDistanceSearcherTest,
                                              public ::testing::WithParamInterface<ReplacedCharacterCase> {};

TEST_P(EditDistanceSearcherReplacedCharacter, AnswersLikeAFreshSearch) {
    const auto& example = GetParam();
    auto items = std::vector<std::shared_ptr<const Searchable>>{
        windowLike("Notes", std::string("x ") + example.before),
        windowLike("Notes", std::string("x ") + example.after)};
    auto searcher = makeSearcher(items);
    subscribe(*searcher);

    searcher->publishSubject().onNext(example.before);
    searcher->publishSubject().onNext(example.after);
    searcher->publishSubject().onNext(example.before);
    dispatch::runUntilIdle();

    ASSERT_EQ(lists.size(), 3u);
    EXPECT_EQ(scored(lists[1]), fromScratch(items, example.after));
    EXPECT_EQ(scored(lists[2]), fromScratch(items, example.before));
    // Each query's own item matches fully, the other not at all.
    EXPECT_EQ((*lists[1])[1].matchingIndices().at("windowTitle"), (IndexRanges{{2, 3}}));
    EXPECT_EQ((*lists[1])[0].matchingIndices().at("windowTitle"), IndexRanges{});
}

INSTANTIATE_TEST_SUITE_P(
    Cases,
    EditDistanceSearcherReplacedCharacter,
    ::testing::Values(ReplacedCharacterCase{"hangul", "\uD558", "\uD55C"},  // 하 then 한
                      ReplacedCharacterCase{"skinTone", "\U0001F44D", "\U0001F44D\U0001F3FD"},
                      ReplacedCharacterCase{"jamo", "\u1112\u1161", "\u1112\u1161\u11AB"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EditDistanceSearcherTest, GivesAFoldedCharacterOneRowEach) {
    auto items = std::vector<std::shared_ptr<const Searchable>>{windowLike("Maps", "Hauptstrasse 1")};
    auto searcher = makeSearcher(items);

    auto stra = searcher->searchData(std::nullopt, "stra");
    auto strasse = searcher->searchData(stra, "stra\u00df");  // ß folds into two letters
    auto back = searcher->searchData(strasse, "stra");

    EXPECT_EQ(strasse.matrixSet->rowCount(), 7u);
    EXPECT_EQ(back.matrixSet->rowCount(), 5u);
    EXPECT_EQ(back.matrixSet->rows(), stra.matrixSet->rows());
    EXPECT_EQ(scored(searcher->results(strasse)), fromScratch(items, "strass"));
}

// A pasted text longer than a matrix takes is searched by its first characters; nothing stops.
TEST_F(EditDistanceSearcherTest, SearchesAnOverlongQueryByItsFirstCharacters) {
    auto items = std::vector<std::shared_ptr<const Searchable>>{windowLike("Notes", "abc"),
                                                                windowLike("Mail", "\u00e9t\u00e9")};
    const std::size_t longest = EditDistanceMatrix::maximumQueryLength;
    std::string head;
    for (std::size_t i = 0; i < longest; ++i) {
        head += i % 2 == 0 ? "\u00c9" : "b";
    }
    auto searcher = makeSearcher(items);
    auto overlong = searcher->searchData(std::nullopt, head + "xyz");
    EXPECT_EQ(overlong.matrixSet->rowCount(), longest + 1);
    EXPECT_EQ(scored(searcher->results(overlong)), fromScratch(items, head));
    // Typing on, and deleting back below the limit, stay right.
    auto typed = searcher->searchData(overlong, head + "xyzw");
    EXPECT_EQ(scored(searcher->results(typed)), fromScratch(items, head));
    auto shorter = head.substr(0, head.size() - 3);
    EXPECT_EQ(scored(searcher->results(searcher->searchData(typed, shorter))), fromScratch(items, shorter));
}

TEST_F(EditDistanceSearcherTest, TheSameQueryTwiceGivesTwoEqualLists) {
    auto searcher = makeSearcher({windowLike("Mail", "Inbox")});
    subscribe(*searcher);
    searcher->publishSubject().onNext("in");
    searcher->publishSubject().onNext("in");
    dispatch::runUntilIdle();

    ASSERT_EQ(lists.size(), 2u);
    EXPECT_EQ(scored(lists[0]), scored(lists[1]));
}

TEST_F(EditDistanceSearcherTest, ALateSubscriberHandlesOnlyTheLastQueryAfresh) {
    auto items = std::vector<std::shared_ptr<const Searchable>>{windowLike("Mail", "Inbox")};
    auto searcher = makeSearcher(items);
    searcher->publishSubject().onNext("a");
    searcher->publishSubject().onNext("ab");
    subscribe(*searcher);
    dispatch::runUntilIdle();

    ASSERT_EQ(lists.size(), 1u);
    EXPECT_EQ(scored(lists[0]), fromScratch(items, "ab"));
}

TEST_F(EditDistanceSearcherTest, TheEmptyQueryListsEveryItemWithItsBonus) {
    auto searcher = makeSearcher({windowLike("Mail", "Inbox"), testing::single("Notes", 1.0, 0.2)});
    auto results = searcher->results(searcher->searchData(std::nullopt, ""));

    ASSERT_EQ(results->size(), 2u);
    EXPECT_DOUBLE_EQ((*results)[0].distance().at("processName"), -0.5 / 1.1);
    EXPECT_DOUBLE_EQ((*results)[0].distance().at("windowTitle"), -0.5 / 1.1);
    EXPECT_DOUBLE_EQ((*results)[1].distance().at("text"), -0.2);
}

TEST_F(EditDistanceSearcherTest, WithoutItemsEveryQueryGivesAnEmptyList) {
    auto searcher = makeSearcher({});
    subscribe(*searcher);
    searcher->publishSubject().onNext("a");
    searcher->publishSubject().onNext("b");
    dispatch::runUntilIdle();

    ASSERT_EQ(lists.size(), 2u);
    EXPECT_TRUE(lists[0]->empty());
    EXPECT_TRUE(lists[1]->empty());
}

TEST_F(EditDistanceSearcherTest, ReadsTheItemsOnceAndNothingBeforeTheFirstQuery) {
    auto item = windowLike("Mail", "Inbox");
    auto searcher = makeSearcher({item});
    subscribe(*searcher);
    dispatch::runUntilIdle();
    EXPECT_EQ(item->attributeReads, 0);

    for (const char* query : {"i", "in", "inb", "x", "in"}) {
        searcher->publishSubject().onNext(query);
    }
    dispatch::runUntilIdle();
    EXPECT_EQ(lists.size(), 5u);
    EXPECT_EQ(item->attributeReads, 1);
}

TEST_F(EditDistanceSearcherTest, AStreamOutlivesItsSearcherButHearsNoMoreQueries) {
    auto searcher = makeSearcher({windowLike("Mail", "Inbox")});
    subscribe(*searcher);
    auto subject = searcher->publishSubject();
    subject.onNext("in");
    searcher.reset();
    dispatch::runUntilIdle();

    ASSERT_EQ(lists.size(), 1u);
}

}  // namespace
}  // namespace velmar

namespace velmar {
namespace {

// The length in bytes of the UTF-8 sequence that a lead byte starts.
std::size_t sequenceLength(unsigned char lead) {
    return lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
}

// Drops a code point cut off at the end of the text, keeping every whole one.
void dropCutCodePoint(std::string& text) {
    std::size_t start = text.size();
    while (start > 0 && (static_cast<unsigned char>(text[start - 1]) & 0xC0) == 0x80) {
        --start;
    }
    if (start == 0) {
        text.clear();
        return;
    }
    --start;  // the lead byte
    if (text.size() - start < sequenceLength(static_cast<unsigned char>(text[start]))) {
        text.erase(start);
    }
}

// Random items and random edits of the query (typing, deleting, replacing, pasting, capitals,
// accents, emoji): at every step the incremental answer must equal the answer from scratch, to the
// last bit of every distance. The typed characters include those that change the character before
// them instead of adding one (a combining mark, a skin-tone modifier, Hangul jamo completing a
// syllable), so that many queries end with one just typed. A failure names its seed.
TEST_F(EditDistanceSearcherTest, EveryIncrementalAnswerEqualsTheAnswerFromScratch) {
    const std::vector<std::string> alphabet{
        "a",      "b",      "c",          "e",          "r",          "s",      "t",
        " ",      "A",      "B",          "\u00e9",     "\u00c9",     "\u00df", "-",
        "\u0301", "\u0308", "\u1112",     "\u1161",     "\u11AB",     "\uD558", "\uD55C",
        "\u2764", "\uFE0F", "\U0001F44D", "\U0001F3FD", "\U0001F469", "\u200D", "\U0001F4BB"};
    int queriesEndingInTypedNonAscii = 0;
    for (std::uint64_t seed = 1; seed <= 20; ++seed) {
        testing::SeededTexts random(seed * 0x9E3779B97F4A7C15ull);
        std::vector<std::shared_ptr<const Searchable>> items;
        for (int i = 0; i < 12; ++i) {
            items.push_back(
                windowLike(random.text(random.next(6), alphabet), random.text(random.next(24), alphabet)));
        }
        auto searcher = makeSearcher(items);
        std::optional<SearchData> previous;
        std::string query;
        for (int step = 0; step < 60; ++step) {
            bool typedNonAscii = false;
            switch (random.next(5)) {
                case 0:
                case 1: {
                    const auto& typed = alphabet[random.next(alphabet.size())];
                    query += typed;
                    typedNonAscii = static_cast<unsigned char>(typed[0]) >= 0x80;
                    break;
                }
                case 2:
                    query = query.substr(0, query.size() > 3 ? query.size() - 1 - random.next(3) : 0);
                    break;
                case 3:
                    query = random.text(random.next(5), alphabet);
                    break;
                default:
                    query += random.text(2, alphabet);
                    break;
            }
            // A deletion by bytes may cut a code point: the queries are text.
            dropCutCodePoint(query);
            queriesEndingInTypedNonAscii += typedNonAscii ? 1 : 0;
            auto data = searcher->searchData(previous, query);
            ASSERT_EQ(scored(searcher->results(data)), fromScratch(items, query))
                << "seed " << seed << ", step " << step << ", query \"" << query << "\"";
            previous = std::move(data);
        }
    }
    // The generator must keep producing the case this test exists for.
    EXPECT_GT(queriesEndingInTypedNonAscii, 100);
}

}  // namespace
}  // namespace velmar
