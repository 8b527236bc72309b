#include "Application/Search/EditDistanceSearcherResultComputer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Application/Search/EditDistanceMatrixSetComputer.h"
#include "Application/Search/Testing/FakeSearchable.h"
#include "Application/Search/Testing/SeededTexts.h"

namespace velmar {
namespace {

struct ScoreCase {
    const char* query;
    const char* text;
    double weight;
    double bonus;
    IndexRanges ranges;
    double distance;
};

void PrintTo(const ScoreCase& example, std::ostream* out) {
    *out << example.query << " against " << example.text;
}

std::shared_ptr<const EditDistanceSearcherResult> score(const std::string& query,
                                                        const std::shared_ptr<const Searchable>& item) {
    auto matrixComputer = std::make_shared<EditDistanceMatrixComputer>();
    EditDistanceMatrixSetComputer setComputer(matrixComputer);
    EditDistanceSearcherResultComputer resultComputer(std::make_shared<MatrixMatchingIndicesComputer>());
    // The item among others: its score does not depend on them.
    EditDistanceMatrixSet fresh({testing::single("zzz"), item, testing::windowLike("a", "b")});
    auto set = setComputer.computeMatrixSet(fresh, CharacterSequence(SearchableAttribute::folding(query)));
    auto result = resultComputer.computeResult(*set, 1);
    // Scored alone or with the whole set, the same.
    auto all = resultComputer.computeResults(*set);
    EXPECT_EQ(all->size(), 3u);
    EXPECT_EQ((*all)[1].item(), item);
    EXPECT_EQ((*all)[1].distance(), result->distance());
    EXPECT_EQ((*all)[1].matchingIndices(), result->matchingIndices());
    EXPECT_EQ(result->item(), item);
    return result;
}

class EditDistanceScores : public ::testing::TestWithParam<ScoreCase> {};

TEST_P(EditDistanceScores, MatchTheWorkedValues) {
    const auto& example = GetParam();
    auto result = score(example.query, testing::single(example.text, example.weight, example.bonus));

    EXPECT_EQ(result->matchingIndices().at("text"), example.ranges);
    EXPECT_NEAR(result->distance().at("text"), example.distance, 1e-12);
}

INSTANTIATE_TEST_SUITE_P(
    WorkedValues,
    EditDistanceScores,
    ::testing::Values(
        // A window item (weight 1.1, bonus 0.5): one block, gap ratio −0.5.
        ScoreCase{"ab", "cab", 1.1, 0.5, {{1, 3}}, (0 - 0.5 - 0.5) / 1.1},
        // One character between the parts: gap ratio 0; the rightmost range comes first.
        ScoreCase{"ab", "xaxb", 1.1, 0.5, {{3, 4}, {1, 2}}, (0 - 0.5 + 0) / 1.1},
        // Two query characters missing.
        ScoreCase{"abcd", "ab", 1.1, 0.5, {{0, 2}}, (2 - 0.5 - 0.5) / 1.1},
        // An application outside the Applications folder: weight 1, no bonus, gap ratio 0.5.
        ScoreCase{"ab", "axxb", 1.0, 0.0, {{3, 4}, {0, 1}}, 0.5},
        // The empty query: no ranges, distance −bonus ÷ weight.
        ScoreCase{"", "cab", 1.1, 0.5, {}, -0.5 / 1.1},
        // An empty text: every query character is missing.
        ScoreCase{"abc", "", 1.1, 0.5, {}, (3 - 0.5) / 1.1},
        // Nothing in common: the end column is column 0, which has no source.
        ScoreCase{"xy", "ab", 1.1, 0.5, {}, (2 - 0.5) / 1.1},
        // Several end columns with the smallest value: the leftmost wins.
        ScoreCase{"a", "aa", 1.1, 0.5, {{0, 1}}, (0 - 0.5 - 1.0) / 1.1},
        ScoreCase{"ab", "abab", 1.1, 0.5, {{0, 2}}, (0 - 0.5 - 0.5) / 1.1},
        // Folded comparison: capitals and accents in the text match the plain query.
        ScoreCase{"cafe", "Le CAFÉ", 1.1, 0.5, {{3, 7}}, (0 - 0.5 - 0.25) / 1.1}));

TEST(EditDistanceSearcherResultComputer, ScoresEveryAttributeUnderItsKey) {
    auto result = score("ter", testing::windowLike("Terminal", "zsh"));

    ASSERT_EQ(result->distance().size(), 2u);
    EXPECT_EQ(result->matchingIndices().at("processName"), (IndexRanges{{0, 3}}));
    EXPECT_EQ(result->matchingIndices().at("windowTitle"), IndexRanges{});
    EXPECT_EQ(result->totalScore(), result->distance().at("processName"));
    EXPECT_LT(result->distance().at("processName"), result->distance().at("windowTitle"));
    // The attributes one by one, in key order.
    ASSERT_EQ(result->attributeCount(), 2u);
    EXPECT_EQ(result->key(0), "processName");
    EXPECT_EQ(result->ranges(0).size(), 1u);
    EXPECT_TRUE(result->ranges(1).empty());
}

// Cells made by hand: the matrix computer never gives a cell of the first row or column a source.
MatrixItem handMadeCell(std::int64_t value, std::optional<MatrixItemSource> source = std::nullopt) {
    return MatrixItem{value, source, false};
}

struct HandMadeMatrix {
    std::vector<std::vector<MatrixItem>> rows;
    MatrixItem item(std::size_t row, std::size_t column) const { return rows[row][column]; }
};

struct BrokenMatrixCase {
    const char* name;
    HandMadeMatrix matrix;
    MatrixMatchingIndicesComputer::Error error;
};

void PrintTo(const BrokenMatrixCase& example, std::ostream* out) {
    *out << example.name;
}

class MatrixMatchingIndicesBrokenMatrix : public ::testing::TestWithParam<BrokenMatrixCase> {};

TEST_P(MatrixMatchingIndicesBrokenMatrix, IsReported) {
    const auto& example = GetParam();
    MatrixMatchingIndicesComputer computer;
    try {
        computer.computeMatchingIndices(example.matrix, 1, 1);
        FAIL() << "the walk went through the first row or column";
    } catch (MatrixMatchingIndicesComputer::Error error) {
        EXPECT_EQ(error, example.error);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases,
    MatrixMatchingIndicesBrokenMatrix,
    ::testing::Values(BrokenMatrixCase{"firstColumn",
                                       {{{handMadeCell(0), handMadeCell(0)},
                                         {handMadeCell(1, MatrixItemSource::previousRow),
                                          handMadeCell(1, MatrixItemSource::previousColumn)}}},
                                       MatrixMatchingIndicesComputer::Error::sourceInFirstColumn},
                      BrokenMatrixCase{"firstRow",
                                       {{{handMadeCell(0), handMadeCell(0, MatrixItemSource::previousColumn)},
                                         {handMadeCell(1), handMadeCell(1, MatrixItemSource::previousRow)}}},
                                       MatrixMatchingIndicesComputer::Error::sourceInFirstRow}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MatrixMatchingIndicesComputer, WalksAComputedMatrixCellByCell) {
    EditDistanceMatrixComputer computer;
    CharacterSequence text("cxab");
    auto matrix = computer.computeMatrixRows(EditDistanceMatrix(text.size()), CharacterSequence("cab"), text);

    MatrixMatchingIndicesComputer walker;
    EXPECT_EQ(walker.computeMatchingIndices(matrix, 3, 4), (IndexRanges{{2, 4}, {0, 1}}));
    // The first row has no source: nothing to walk.
    EXPECT_EQ(walker.computeMatchingIndices(matrix, 0, 4), IndexRanges{});
}

// The walk on the rows' bits against the walk from cell to cell, from every cell of random
// matrices: texts over a few letters and spaces (long runs without a match, which the bit walk
// crosses at once), several matrices side by side so that they start inside words of bits, and
// texts long enough to span several words. Walks that stop at a known cell of some rows, joined
// with the walk from that cell, come to the same ranges.
TEST(MatrixMatchingIndicesComputer, WalksOnTheBitsAsFromCellToCell) {
    constexpr std::string_view letters = "ab    c";
    testing::SeededTexts random(0x9E3779B97F4A7C15ull);
    EditDistanceMatrixSetComputer setComputer(std::make_shared<EditDistanceMatrixComputer>());
    MatrixMatchingIndicesComputer walker;
    for (int round = 0; round < 40; ++round) {
        std::vector<std::shared_ptr<const Searchable>> items;
        for (int item = 0; item < 4; ++item) {
            items.push_back(testing::single(random.text(random.next(round % 4 == 0 ? 200 : 50), letters)));
        }
        EditDistanceMatrixSet fresh(items);
        auto set =
            setComputer.computeMatrixSet(fresh, CharacterSequence(random.text(1 + random.next(8), letters)));
        for (std::size_t index = 0; index < items.size(); ++index) {
            const auto matrix = set->matrix(index, "text");
            const auto view = set->view(index);
            // A known column for some rows (anywhere in them, not only where a row ends).
            std::vector<std::size_t> known(matrix.rowCount(), SIZE_MAX);
            for (auto& column : known) {
                column = random.next(2) == 0 ? random.next(matrix.columnCount()) : SIZE_MAX;
            }
            const auto knownColumn = [&known](std::size_t row) { return known[row]; };
            for (std::size_t row = 0; row < matrix.rowCount(); ++row) {
                for (std::size_t column = 0; column < matrix.columnCount(); ++column) {
                    IndexRanges ranges;
                    const auto join = walker.computeMatchingIndices(
                        view, row, column, view.common(row, column),
                        row > 0 ? view.common(row - 1, column) : 0, ranges, knownColumn);
                    if (join) {
                        ASSERT_EQ(join->column, known[join->row]);
                        MatrixMatchingIndicesComputer::join(
                            *join, view.isMatch(join->row, join->column),
                            walker.computeMatchingIndices(matrix, join->row, join->column), ranges);
                    }
                    ASSERT_EQ(ranges, walker.computeMatchingIndices(matrix, row, column))
                        << "item " << index << ", cell (" << row << ", " << column << "), round " << round;
                }
            }
        }
    }
}

}  // namespace
}  // namespace velmar
