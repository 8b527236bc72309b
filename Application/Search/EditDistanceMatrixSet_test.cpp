/*
 * Tests that matrix sets grown and trimmed by rows hold the same matrices as ones computed in one
 * go or alone. Most tests build a fresh set from fake windows, pass it through the computer or the
 * trimmer, and compare the outcome. Comparing matrices shows that the cells are right; comparing
 * row block pointers shows that blocks are shared and not recomputed.
 */
#include "Application/Search/EditDistanceMatrixSet.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Application/Search/EditDistanceMatrixSetComputer.h"
#include "Application/Search/EditDistanceMatrixSetTrimmer.h"
#include "Application/Search/Testing/FakeSearchable.h"

namespace velmar {
namespace {

using testing::windowLike;

class EditDistanceMatrixSetTest : public ::testing::Test {
protected:
    // Declared before `computer`, which is built from it, because members are initialized in
    // declaration order.
    std::shared_ptr<const EditDistanceMatrixComputer> matrixComputer =
        std::make_shared<EditDistanceMatrixComputer>();
    EditDistanceMatrixSetComputer computer{matrixComputer};
    EditDistanceMatrixSetTrimmer trimmer;

    std::shared_ptr<testing::FakeSearchable> editor = windowLike("TextEdit", "Caf\u00e9 notes");
    std::shared_ptr<testing::FakeSearchable> terminal = windowLike("Terminal", "");
    std::vector<std::shared_ptr<const Searchable>> items{editor, terminal};

    // Compares matrices by value, so sets made of different row blocks can still be equal. The
    // count assertion keeps `right[i]` in range; when it fails it leaves only this helper, and the
    // calling test goes on.
    static void expectSameMatrices(const EditDistanceMatrixSet& a, const EditDistanceMatrixSet& b) {
        ASSERT_EQ(a.count(), b.count());
        auto left = a.data();
        auto right = b.data();
        for (std::size_t i = 0; i < left.size(); ++i) {
            EXPECT_EQ(left[i].first, right[i].first);
            EXPECT_EQ(left[i].second, right[i].second) << "item " << i;
        }
    }
};

TEST_F(EditDistanceMatrixSetTest, AFreshSetHoldsTheFirstRowOfEveryAttribute) {
    EditDistanceMatrixSet set(items);

    ASSERT_EQ(set.count(), 2u);
    EXPECT_EQ(set.rowCount(), 1u);
    auto data = set.data();
    EXPECT_EQ(data[0].first, editor);
    ASSERT_EQ(data[0].second.size(), 2u);
    // "Café notes" folds to "cafe notes": ten characters, eleven columns.
    EXPECT_EQ(data[0].second.at("windowTitle"), EditDistanceMatrix(10));
    EXPECT_EQ(data[0].second.at("processName"), EditDistanceMatrix(8));
    // An empty title gets a matrix of one column.
    EXPECT_EQ(data[1].second.at("windowTitle"), EditDistanceMatrix(0));
}

TEST_F(EditDistanceMatrixSetTest, ReadsEachItemsAttributesOnceForEveryLaterQuery) {
    EditDistanceMatrixSet fresh(items);
    auto ab = computer.computeMatrixSet(fresh, CharacterSequence("ab"));
    auto abc = computer.computeMatrixSet(*ab, CharacterSequence("abc"));
    // The trimmed set is discarded: only the read counts below matter, and one read per item means
    // that neither extending nor trimming went back to the items.
    trimmer.trimMatrixSet(*abc, 2);

    EXPECT_EQ(editor->attributeReads, 1);
    EXPECT_EQ(terminal->attributeReads, 1);
}

TEST_F(EditDistanceMatrixSetTest, ExtendingStepwiseEqualsExtendingAtOnceAndSharesRows) {
    EditDistanceMatrixSet fresh(items);
    auto ab = computer.computeMatrixSet(fresh, CharacterSequence("ab"));
    auto abc = computer.computeMatrixSet(*ab, CharacterSequence("abc"));
    auto atOnce = computer.computeMatrixSet(fresh, CharacterSequence("abc"));

    expectSameMatrices(*abc, *atOnce);
    EXPECT_EQ(abc->rowCount(), 4u);
    // The rows of the shorter set are the very blocks of the longer one: nothing was copied.
    for (std::size_t row = 0; row < ab->rowCount(); ++row) {
        EXPECT_EQ(abc->rows()[row], ab->rows()[row]);
    }
    // The set extended from is unchanged.
    EXPECT_EQ(ab->rowCount(), 3u);

    // Every matrix equals the one the matrix computer makes on its own.
    EXPECT_EQ(abc->matrix(0, "windowTitle"),
              matrixComputer->computeMatrixRows(EditDistanceMatrix(10), CharacterSequence("abc"),
                                                CharacterSequence("cafe notes")));
}

TEST_F(EditDistanceMatrixSetTest, TrimmingKeepsTheRowsOfTheShorterQuery) {
    EditDistanceMatrixSet fresh(items);
    auto ab = computer.computeMatrixSet(fresh, CharacterSequence("ab"));
    // Made from `fresh` rather than from `ab`, so the comparison with `ab` is between separately
    // computed blocks. Dropping one of its four rows leaves the three that "ab" needs.
    auto abc = computer.computeMatrixSet(fresh, CharacterSequence("abc"));
    auto trimmed = trimmer.trimMatrixSet(*abc, 1);

    expectSameMatrices(*trimmed, *ab);
    for (std::size_t row = 0; row < trimmed->rowCount(); ++row) {
        EXPECT_EQ(trimmed->rows()[row], abc->rows()[row]);
    }
    EXPECT_EQ(abc->rowCount(), 4u);

    auto byZero = trimmer.trimMatrixSet(*abc, 0);
    expectSameMatrices(*byZero, *abc);
    // A query as long as the rows adds nothing.
    auto same = computer.computeMatrixSet(*abc, CharacterSequence("xyz"));
    EXPECT_EQ(same->rows(), abc->rows());
}

// Matrices side by side at every offset within a word of bits and across words: each must equal the
// matrix computed alone (nothing runs from one text into the next), and a matrix taken out of the
// set extends like one computed alone.
TEST_F(EditDistanceMatrixSetTest, MatricesSideBySideEqualMatricesComputedAlone) {
    // A fixed nonzero start gives repeatable texts; the shift and xor steps below would stay at
    // zero forever if started there.
    std::uint64_t state = 0x9E3779B97F4A7C15ull;
    auto text = [&state](std::size_t length) {
        std::string text;
        for (std::size_t i = 0; i < length; ++i) {
            state ^= state << 13;
            state ^= state >> 7;
            state ^= state << 17;
            // Few distinct characters make matches frequent: a and b each fill two of the five
            // places, the space one.
            text += "ab ba"[state % 5];
        }
        return text;
    };
    std::vector<std::shared_ptr<testing::FakeSearchable>> fakes;
    std::vector<std::shared_ptr<const Searchable>> many;
    for (std::size_t i = 0; i < 60; ++i) {
        // Title lengths lie between 0 and 130 and do not repeat, since 37 and 131 share no factor,
        // so matrices start at varied bit positions and some span several words. Item 0 has two
        // empty texts.
        fakes.push_back(windowLike(text(i % 7), text((i * 37) % 131)));
        many.push_back(fakes.back());
    }
    EditDistanceMatrixSet fresh(many);
    CharacterSequence query("abba b");
    // Starts with all six characters of `query`, so a matrix with rows for `query` stays valid and
    // needs only two more.
    CharacterSequence longer("abba bab");
    auto set = computer.computeMatrixSet(fresh, query);

    for (std::size_t i = 0; i < fakes.size(); ++i) {
        for (const auto& [key, display] : fakes[i]->texts()) {
            const SearchableAttribute searchable(display);
            const auto& attribute = searchable.normalizedText();
            EditDistanceMatrix empty(attribute.size());
            EXPECT_EQ(set->matrix(i, key), matrixComputer->computeMatrixRows(empty, query, attribute))
                << "item " << i << ", " << key;
            EXPECT_EQ(matrixComputer->computeMatrixRows(set->matrix(i, key), longer, attribute),
                      matrixComputer->computeMatrixRows(empty, longer, attribute))
                << "item " << i << ", " << key;
        }
    }
}

TEST_F(EditDistanceMatrixSetTest, AnEmptyListGivesEmptySets) {
    EditDistanceMatrixSet fresh(std::vector<std::shared_ptr<const Searchable>>{});
    auto extended = computer.computeMatrixSet(fresh, CharacterSequence("ab"));
    auto trimmed = trimmer.trimMatrixSet(*extended, 1);

    EXPECT_EQ(extended->count(), 0u);
    EXPECT_EQ(trimmed->count(), 0u);
    // The row count follows the query even without items: three rows for "ab", minus one.
    EXPECT_EQ(trimmed->rowCount(), 2u);
}

TEST_F(EditDistanceMatrixSetTest, StopsWhenTrimmingWouldDropTheFirstRow) {
    EditDistanceMatrixSet fresh(items);
    auto ab = computer.computeMatrixSet(fresh, CharacterSequence("ab"));
    // `ab` has three rows, so 3 is the smallest count that is refused. The death test runs the
    // call in a child process and looks for the text in its error output.
    EXPECT_DEATH(trimmer.trimMatrixSet(*ab, 3), "first row");
}

}  // namespace
}  // namespace velmar
