#include "Application/Search/EditDistanceSearcherResultComputer.h"

#include <algorithm>

#include "Support/Base/BrokenInvariant.h"

namespace velmar {

// A record counts missing and matched characters in 16 bits.
static_assert(EditDistanceMatrix::maximumQueryLength <= UINT16_MAX);

namespace {

// Asks for the rows' bits a little ahead of the items being scored. A walk back reads the bits of
// every row it crosses, one block per row, the rows of earlier keystrokes long out of the cache:
// read as the walks come to them, each is a wait on memory, while asked for ahead they arrive
// together with the work. (The last row was just computed and is at hand.)
class ResultComputerRowPrefetcher {
public:
    explicit ResultComputerRowPrefetcher(const EditDistanceMatrixSet& set) {
        const auto& rows = set.rows();
        for (std::size_t row = 0; row + 1 < rows.size(); ++row) {
            words_.push_back(rows[row]->growth());
            words_.push_back(rows[row]->matches());
        }
        lineCount_ = rows.front()->wordCount() / wordsPerLine + 1;
    }

    // The items being scored have reached `column`.
    void ahead(std::size_t column) {
        const std::size_t line =
            std::min((column + lookahead) / (wordsPerLine * rowBits::wordBits), lineCount_);
        for (; next_ < line; ++next_) {
            for (const rowBits::Word* words : words_) {
                __builtin_prefetch(words + next_ * wordsPerLine);
            }
        }
    }

private:
    static constexpr std::size_t wordsPerLine = 64 / sizeof(rowBits::Word);
    // Some dozens of items: enough for the memory to answer, not so much that it is gone again.
    static constexpr std::size_t lookahead = 2048;
    std::vector<const rowBits::Word*> words_;
    std::size_t lineCount_ = 0;
    std::size_t next_ = 0;
};

}  // namespace

EditDistanceSearcherResultComputer::LastRowMatches::LastRowMatches(const EditDistanceMatrixSet& set)
    : matches_(set.rows().back()->matches()), end_(set.layout()->cellCount) {}

std::size_t EditDistanceSearcherResultComputer::LastRowMatches::from(std::size_t column) {
    // No match lies between the column last asked for and its answer: a column in between has the
    // same answer.
    if (column < asked_ || column > found_) {
        found_ = rowBits::lowest(matches_, column, end_, end_);
        asked_ = column;
    }
    return found_;
}

double EditDistanceSearcherResultComputer::score(
    const EditDistanceMatrixSet& set,
    std::size_t index,
    const EditDistanceSearcherResults* previous,
    std::uint32_t previousSource,
    LastRowMatches& lastRowMatches,
    std::vector<EditDistanceSearcherResults::AttributeScore>& scores,
    IndexRanges& ranges) const {
    using AttributeScore = EditDistanceSearcherResults::AttributeScore;
    const auto& item = set.layout()->items[index];
    if (item.attributes.empty()) {
        base::stopOnBrokenInvariant("computeResult(matrices:item:): a searched item has no attribute");
    }
    const double bonus = item.bonus;
    const double weight = item.weight;
    const std::size_t lastRow = set.rowCount() - 1;
    double total = 0;
    const auto add = [&](const AttributeScore& score, std::size_t attribute) {
        scores.push_back(score);
        const double distance =
            EditDistanceSearcherResults::distanceOf(score.minimum, score.gapRatio(), bonus, weight);
        total = attribute == 0 ? distance : std::min(total, distance);
    };
    for (std::size_t attribute = 0; attribute < item.attributes.size(); ++attribute) {
        // The previous list scored every attribute in order: its score of this attribute is the
        // one at the matrix's index.
        const std::size_t matrixIndex = item.firstMatrix + attribute;
        const auto& placed = set.layout()->matrices[matrixIndex];
        const auto matrix = set.view(matrixIndex);
        const AttributeScore* previousScore =
            previous != nullptr ? &previous->buffers_.scores[matrixIndex] : nullptr;
        const auto begin = static_cast<std::uint32_t>(ranges.size());
        RowEnd end;
        // This attribute's ranges are exactly those of the query without its last character: refer
        // to them where they lie when the new list shares the previous list's ranges, copy them
        // otherwise.
        const auto takePrevious = [&] {
            AttributeScore taken = *previousScore;
            taken.minimum = static_cast<std::uint16_t>(end.minimum);
            taken.endColumn = end.column;
            if (previousSource != 0) {
                // The previous list's own sources are the first of the new list's sources.
                taken.rangesList =
                    taken.rangesList == 0 ? static_cast<std::uint8_t>(previousSource) : taken.rangesList;
            } else {
                const auto same = previous->ranges(*previousScore);
                ranges.insert(ranges.end(), same.begin(), same.end());
                taken.rangesBegin = begin;
                taken.rangesList = 0;
            }
            add(taken, attribute);
        };
        // The common-subsequence lengths of the last row and the row above at the end column.
        std::uint32_t common = 0;
        std::uint32_t commonAbove = 0;
        if (previousScore != nullptr) {
            // The last row's first match in or after the text, in block columns.
            const std::size_t firstMatch = lastRowMatches.from(placed.offset + 1);
            if (firstMatch >= placed.offset + placed.columns) {
                // The last character does not occur in this text: the row is the row above plus
                // one, with the same walk, the same ranges and one more missing character.
                end.minimum = previousScore->minimum + 1u;
                end.column = previousScore->endColumn;
                takePrevious();
                continue;
            }
            // Beyond the row above's end its common subsequence does not grow: the new row grows
            // once more, at the character's first occurrence there, or not at all if there is none.
            const std::size_t previousEnd = previousScore->endColumn;
            const std::size_t matchAfter =
                lastRowMatches.from(std::max(firstMatch, placed.offset + previousEnd + 1));
            const std::size_t grownEnd =
                matchAfter < placed.offset + placed.columns ? matchAfter - placed.offset : 0;
            end.minimum = previousScore->minimum + (grownEnd != 0 ? 0u : 1u);
            end.column = static_cast<std::uint32_t>(grownEnd != 0 ? grownEnd : matrix.endColumn(lastRow));
            common = static_cast<std::uint32_t>(lastRow) - end.minimum;
            commonAbove = end.column >= previousEnd
                              ? static_cast<std::uint32_t>(lastRow - 1) - previousScore->minimum
                              : matrix.common(lastRow - 1, end.column);
        } else {
            const RowEnd full = matrix.end(lastRow);
            end.minimum = full.minimum;
            end.column = full.column;
            common = static_cast<std::uint32_t>(lastRow) - end.minimum;
            commonAbove = lastRow > 0 ? matrix.common(lastRow - 1, end.column) : 0;
        }
        // The walk stops where it meets the previous query's end cell, whose walk the previous
        // record holds. It does not stop at the end cells of older queries: their records lie in
        // lists the keystroke has no other reason to read, one cache miss each, and walking on
        // costs less than that.
        const auto knownColumn = [&](std::size_t row) -> std::size_t {
            return previousScore != nullptr && row + 1 == lastRow ? previousScore->endColumn : SIZE_MAX;
        };
        auto join = matrixMatchingIndicesComputer_->computeMatchingIndices(
            matrix, lastRow, end.column, common, commonAbove, ranges, knownColumn);
        if (join && !join->openRun && ranges.size() == begin) {
            takePrevious();  // the walk found nothing before the known cell
            continue;
        }
        if (join) {
            MatrixMatchingIndicesComputer::join(*join, matrix.isMatch(join->row, join->column),
                                                previous->ranges(*previousScore), ranges);
        }
        AttributeScore walked;
        walked.rangesBegin = begin;
        walked.rangesCount = static_cast<std::uint16_t>(ranges.size() - begin);
        walked.endColumn = end.column;
        walked.minimum = static_cast<std::uint16_t>(end.minimum);
        EditDistanceSearcherResults::gapTerms(std::span<const IndexRange>(ranges).subspan(begin), walked);
        add(walked, attribute);
    }
    return total;
}

std::shared_ptr<const EditDistanceSearcherResults> EditDistanceSearcherResultComputer::computeResults(
    const EditDistanceMatrixSet& set,
    std::span<const EditDistanceSearcherResults* const> prefixes) const {
    // Only the results of the query one character shorter count, and only if they are those of
    // these very items, one per item in order.
    const EditDistanceSearcherResults* previous = nullptr;
    if (const std::size_t row = set.rowCount() - 1; row > 0 && row - 1 < prefixes.size()) {
        const auto* prefix = prefixes[row - 1];
        if (prefix != nullptr && prefix->layout_ == set.layout() && prefix->size() == set.count() &&
            prefix->buffers_.scores.size() == set.layout()->matrices.size()) {
            previous = prefix;
        }
    }
    if (set.layout()->matrices.size() > UINT32_MAX / 4 || set.layout()->cellCount > INT32_MAX) {
        base::stopOnBrokenInvariant("computeResults: more attributes or columns than a result list counts");
    }
    // The ranges that the query one character shorter found, or took from its own sources, are
    // shared rather than copied. Sharing makes a chain of lists as long as the query (each keeps
    // its sources alive); beyond this length the ranges are copied again, starting a new chain.
    constexpr std::size_t longestChain = 64;
    static_assert(longestChain < UINT8_MAX);
    // A list's sources are its previous list's sources and that list, so the sources of each
    // source are the ones before it: the previous list's records refer to ranges by the same places.
    EditDistanceSearcherResults::Sources sources;
    std::uint32_t previousSource = 0;  // the previous list's place among the sources, 0 if none
    if (previous != nullptr && previous->sources().size() < longestChain) {
        sources = previous->sources();
        sources.push_back(previous->shared_from_this());
        previousSource = static_cast<std::uint32_t>(sources.size());
    }
    auto buffers = EditDistanceSearcherResults::Buffers::take();
    buffers.entries.reserve(set.count());
    buffers.scores.reserve(set.layout()->matrices.size());
    // Most attributes share their ranges with a shorter query's list once a query is typed on:
    // a list holds far fewer ranges of its own than it has attributes.
    buffers.ranges.reserve(previous != nullptr ? set.layout()->matrices.size() / 2
                                               : set.layout()->matrices.size() * 2);
    ResultComputerRowPrefetcher rowPrefetcher(set);
    LastRowMatches lastRowMatches(set);
    for (std::size_t index = 0; index < set.count(); ++index) {
        rowPrefetcher.ahead(set.layout()->matrices[set.layout()->items[index].firstMatrix].offset);
        const auto scoresBegin = static_cast<std::uint32_t>(buffers.scores.size());
        double total =
            score(set, index, previous, previousSource, lastRowMatches, buffers.scores, buffers.ranges);
        buffers.entries.push_back({static_cast<std::uint32_t>(index), scoresBegin, total});
    }
    return std::make_shared<const EditDistanceSearcherResults>(set.layout(), std::move(buffers),
                                                               std::move(sources));
}

std::shared_ptr<const EditDistanceSearcherResult> EditDistanceSearcherResultComputer::computeResult(
    const EditDistanceMatrixSet& set,
    std::size_t index) const {
    EditDistanceSearcherResults::Buffers buffers;
    LastRowMatches lastRowMatches(set);
    double total = score(set, index, nullptr, 0, lastRowMatches, buffers.scores, buffers.ranges);
    buffers.entries.push_back({static_cast<std::uint32_t>(index), 0, total});
    auto list = std::make_shared<const EditDistanceSearcherResults>(set.layout(), std::move(buffers));
    return std::shared_ptr<const EditDistanceSearcherResult>(list, &(*list)[0]);
}

}  // namespace velmar
