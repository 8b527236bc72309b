/*
 * Checks the matrix computer against cells worked out by hand, against a plain cell-by-cell
 * computation on random texts, and for the sharing of row blocks when a matrix is extended. Most
 * tests go through matrixFor, which starts from the matrix of the empty query and computes all
 * rows in one call. Comparisons are made on whole items, so a wrong source or match mark fails a
 * test even where the value is right.
 */
#include "Application/Search/EditDistanceMatrixComputer.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "Application/Search/Testing/SeededTexts.h"

namespace velmar {
namespace {

constexpr auto up = MatrixItemSource::previousRow;
constexpr auto left = MatrixItemSource::previousColumn;
constexpr auto diagonal = MatrixItemSource::previousRowAndColumn;

// The defaults describe a border cell: row 0 and column 0 have neither a source nor a match.
MatrixItem cell(std::int64_t value,
                std::optional<MatrixItemSource> source = std::nullopt,
                bool match = false) {
    return MatrixItem{value, source, match};
}

// The first matrix is sized by attribute.size(), not text.size(), because columns count characters
// and not bytes. With a decomposed letter the two differ, and computeMatrixRows stops the program
// when the columns do not fit the attribute.
EditDistanceMatrix matrixFor(const std::string& query, const std::string& text) {
    EditDistanceMatrixComputer computer;
    CharacterSequence attribute(text);
    return computer.computeMatrixRows(EditDistanceMatrix(attribute.size()), CharacterSequence(query),
                                      attribute);
}

TEST(EditDistanceMatrixComputer, BuildsTheWorkedExampleCellByCell) {
    auto matrix = matrixFor("ab", "cab");

    ASSERT_EQ(matrix.rowCount(), 3u);
    ASSERT_EQ(matrix.columnCount(), 4u);
    EXPECT_EQ(matrix.row(0), (std::vector<MatrixItem>{cell(0), cell(0), cell(0), cell(0)}));
    // Row 1 looks for "a": "c" leaves it without a partner at cost 1, the match in column 2 brings
    // the value to 0, and column 3 takes that 0 over from the left at no cost.
    EXPECT_EQ(matrix.row(1),
              (std::vector<MatrixItem>{cell(1), cell(1, diagonal), cell(0, diagonal, true), cell(0, left)}));
    // Row 2 looks for "b". In column 2 the candidates are 2 from the left, 0 + 1 from above and 1
    // + 1 from the diagonal, so the cell above wins; in column 3 the match takes the diagonal's 0
    // unchanged.
    EXPECT_EQ(matrix.row(2),
              (std::vector<MatrixItem>{cell(2), cell(2, diagonal), cell(1, up), cell(0, diagonal, true)}));
}

struct CellCase {
    const char* query;
    const char* text;
    std::size_t row;
    std::size_t column;
    MatrixItem expected;
};

// GoogleTest finds this function by argument-dependent lookup and describes a failing case with
// it.
void PrintTo(const CellCase& example, std::ostream* out) {
    *out << example.query << " against " << example.text << " at (" << example.row << ", " << example.column
         << ")";
}

class EditDistanceMatrixCells : public ::testing::TestWithParam<CellCase> {};

TEST_P(EditDistanceMatrixCells, FollowTheTieRules) {
    const auto& example = GetParam();
    EXPECT_EQ(matrixFor(example.query, example.text).item(example.row, example.column), example.expected);
}

// For "ba" against "ab" at (2, 2), the row above is 1 1 0 and the left cell is 1, so left gives 1,
// above 0 + 1 and the diagonal 1 + 1. For "aa" against "a", the single "a" already serves row 1,
// yet row 2 is marked too: the mark says that the characters are equal, not that the value
// improved.
INSTANTIATE_TEST_SUITE_P(Ties,
                         EditDistanceMatrixCells,
                         ::testing::Values(
                             // All three candidates equal: the diagonal wins.
                             CellCase{"ab", "cab", 1, 1, cell(1, diagonal)},
                             // The left neighbour only when strictly smaller than both others.
                             CellCase{"ab", "cab", 1, 3, cell(0, left)},
                             // Above and left tie below the diagonal: the cell above wins.
                             CellCase{"ba", "ab", 2, 2, cell(1, up)},
                             // Above and diagonal tie: the diagonal wins, and the match mark stays.
                             CellCase{"aa", "a", 2, 1, cell(1, diagonal, true)},
                             // A later equal character still takes the diagonal, with nothing added.
                             CellCase{"a", "aa", 1, 2, cell(0, diagonal, true)}));

// Without text characters only column 0 is left, so each row is answered by the border case of
// item and holds its own number.
TEST(EditDistanceMatrixComputer, AnEmptyTextGivesOneColumnCountingTheQuery) {
    auto matrix = matrixFor("abc", "");

    ASSERT_EQ(matrix.columnCount(), 1u);
    for (std::size_t row = 0; row < 4; ++row) {
        EXPECT_EQ(matrix.item(row, 0), cell(static_cast<std::int64_t>(row)));
    }
}

TEST(EditDistanceMatrixComputer, AQueryLongerThanTheTextEndsWithItsMissingCharacters) {
    auto matrix = matrixFor("abcd", "ab");

    // "d" does not occur in the text, so row 4 is 4 minus the common lengths 0, 1 and 2, and no
    // cell in it is a match.
    auto last = matrix.row(4);
    ASSERT_EQ(last.size(), 3u);
    EXPECT_EQ(last[0].value, 4);
    EXPECT_EQ(last[1].value, 3);
    EXPECT_EQ(last[2].value, 2);
    for (const auto& item : last) {
        EXPECT_FALSE(item.isMatch);
    }
}

TEST(EditDistanceMatrixComputer, ExtendsOnlyTheMissingRowsAndSharesTheOthers) {
    EditDistanceMatrixComputer computer;
    CharacterSequence text("xaxbab");
    auto ab = computer.computeMatrixRows(EditDistanceMatrix(text.size()), CharacterSequence("ab"), text);
    auto abc = computer.computeMatrixRows(ab, CharacterSequence("abc"), text);
    auto atOnce = computer.computeMatrixRows(EditDistanceMatrix(text.size()), CharacterSequence("abc"), text);

    EXPECT_EQ(abc, atOnce);
    ASSERT_EQ(abc.rowCount(), 4u);
    for (std::size_t row = 0; row < ab.rowCount(); ++row) {
        // This compares the references, not the cells: a copied block with equal bits would fail.
        // Sharing works here because ab lies at offset 0; rows at another offset are copied before
        // extending.
        EXPECT_EQ(abc.rowBlocks()[row], ab.rowBlocks()[row]) << "row " << row << " was recomputed";
    }
    // The shorter matrix is a value: extending did not change it.
    EXPECT_EQ(ab.rowCount(), 3u);

    // With no character to add, the given matrix comes back as it is, down to its last block.
    auto same = computer.computeMatrixRows(abc, CharacterSequence("abc"), text);
    EXPECT_EQ(same.rowBlocks(), abc.rowBlocks());
}

TEST(EditDistanceMatrixComputer, ComparesWholeCharactersUnderCanonicalEquivalence) {
    // "é" precomposed in the query, decomposed (e + combining acute) in the text: one character, equal.
    auto matrix = matrixFor("\u00e9", "xe\u0301");

    // Two characters and column 0, although the text has four bytes in UTF-8.
    ASSERT_EQ(matrix.columnCount(), 3u);
    EXPECT_EQ(matrix.item(1, 2), cell(0, diagonal, true));
    // The plain "e" does not match the accented character.
    EXPECT_FALSE(matrixFor("e", "xe\u0301").item(1, 2).isMatch);
}

// The cell rule as written, a whole matrix of cells at a time: what the computed rows must give.
std::vector<std::vector<MatrixItem>> matrixComputerReference(const CharacterSequence& query,
                                                             const CharacterSequence& text) {
    std::vector<std::vector<MatrixItem>> rows{std::vector<MatrixItem>(text.size() + 1)};
    for (std::size_t i = 1; i <= query.size(); ++i) {
        // Valid until the push_back at the end of the round, which may move the rows.
        const auto& previous = rows.back();
        std::vector<MatrixItem> row(text.size() + 1);
        row[0] = cell(previous[0].value + 1);
        for (std::size_t j = 1; j <= text.size(); ++j) {
            const bool equal = text[j - 1] == query[i - 1];
            // Stepping right is free, since a text character may be skipped; stepping down costs 1
            // for a query character without a partner; the diagonal costs 1 unless the characters
            // are equal.
            const auto l = row[j - 1].value;
            const auto u = previous[j].value + 1;
            const auto d = previous[j - 1].value + (equal ? 0 : 1);
            // The left cell has to be strictly below both others. At l == u the cell above wins,
            // and at u == d the diagonal does.
            if (l < d) {
                row[j] = l < u ? cell(l, left, equal) : cell(u, up, equal);
            } else {
                row[j] = u >= d ? cell(d, diagonal, equal) : cell(u, up, equal);
            }
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

// Random texts over a few letters, so that matches, repeats and ties abound, and long enough that
// rows span several words of bits.
TEST(EditDistanceMatrixComputer, EveryCellFollowsTheRule) {
    constexpr std::string_view letters = "abcab ";
    testing::SeededTexts random(0x2545F4914F6CDD1Dull);
    EditDistanceMatrixComputer computer;
    for (int round = 0; round < 200; ++round) {
        // Every fourth round uses the larger bound for rows of several 64-column words; 70 lies
        // close to where a row first needs a second word and the carry has to cross.
        CharacterSequence attribute(random.text(random.next(round % 4 == 0 ? 300 : 70), letters));
        CharacterSequence query(random.text(1 + random.next(12), letters));
        auto matrix = computer.computeMatrixRows(EditDistanceMatrix(attribute.size()), query, attribute);
        auto expected = matrixComputerReference(query, attribute);
        for (std::size_t row = 0; row < expected.size(); ++row) {
            // Stops at the first wrong row, since the later ones are computed from it and would
            // only repeat the failure.
            ASSERT_EQ(matrix.row(row), expected[row])
                << "\"" << query.string() << "\" against \"" << attribute.string() << "\", row " << row;
        }
    }
}

TEST(EditDistanceMatrixComputerDeathTest, StopsOnAQueryShorterThanTheMatrix) {
    EditDistanceMatrixComputer computer;
    CharacterSequence text("ab");
    auto abc = computer.computeMatrixRows(EditDistanceMatrix(text.size()), CharacterSequence("abc"), text);
    // The matrix has four rows and the query needs two. "shorter" is looked for in what the dying
    // process prints, so it has to stay part of the computer's message.
    EXPECT_DEATH(computer.computeMatrixRows(abc, CharacterSequence("a"), text), "shorter");
}

}  // namespace
}  // namespace velmar
