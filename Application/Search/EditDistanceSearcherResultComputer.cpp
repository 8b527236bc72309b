#include "Application/Search/EditDistanceSearcherResultComputer.h"

#include <algorithm>

#include "Support/Base/BrokenInvariant.h"

namespace velmar {

double EditDistanceSearcherResultComputer::score(
    const EditDistanceMatrixSet& set,
    std::size_t index,
    std::span<const EditDistanceSearcherResults* const> prefixes,
    std::span<const std::uint32_t> sourceOfRow,
    std::vector<EditDistanceSearcherResults::AttributeScore>& scores,
    IndexRanges& ranges) const {
    const auto& item = set.layout()->items[index];
    if (item.attributes.empty()) {
        base::stopOnBrokenInvariant("computeResult(matrices:item:): a searched item has no attribute");
    }
    const double bonus = item.bonus;
    const double weight = item.weight;
    const std::size_t lastRow = set.rowCount() - 1;
    const EditDistanceSearcherResults* previous = lastRow > 0 ? prefixes[lastRow - 1] : nullptr;
    double total = 0;
    for (std::size_t attribute = 0; attribute < item.attributes.size(); ++attribute) {
        // A usable prefix list scored every attribute in order: its score of this attribute is the
        // one at the matrix's index.
        const std::size_t matrixIndex = item.firstMatrix + attribute;
        const auto matrix = set.view(matrixIndex);
        const auto* previousScore = previous != nullptr ? &previous->buffers_.scores[matrixIndex] : nullptr;
        const auto begin = static_cast<std::uint32_t>(ranges.size());
        RowEnd end;
        // This attribute's ranges are exactly those of the prefix of `row` characters: refer to them
        // where they lie when the new list shares that list's ranges, copy them otherwise.
        const auto takeRanges = [&](std::size_t row) {
            const auto* prefix = prefixes[row];
            const auto& known = prefix->buffers_.scores[matrixIndex];
            const double distance = (static_cast<double>(end.minimum) - bonus + known.gapRatio) / weight;
            if (const std::uint32_t source = sourceOfRow[row]; source != 0) {
                // The prefix's own sources are the first of the new list's sources.
                scores.push_back({distance, known.gapRatio, known.rangesBegin, known.rangesEnd,
                                  known.rangesList == 0 ? source : known.rangesList, end.minimum,
                                  end.column});
            } else {
                const auto same = prefix->ranges(known);
                ranges.insert(ranges.end(), same.begin(), same.end());
                scores.push_back({distance, known.gapRatio, begin, static_cast<std::uint32_t>(ranges.size()),
                                  0, end.minimum, end.column});
            }
            total = attribute == 0 ? distance : std::min(total, distance);
        };
        // The common-subsequence lengths of the last row and the row above at the end column.
        std::uint32_t common = 0;
        std::uint32_t commonAbove = 0;
        if (previousScore != nullptr) {
            if (!matrix.hasEqualCharacter(lastRow)) {
                // The last character does not occur in this text: the row is the row above plus
                // one, with the same walk, the same ranges and one more missing character.
                end.minimum = previousScore->minimum + 1;
                end.column = previousScore->endColumn;
                takeRanges(lastRow - 1);
                continue;
            }
            // Beyond the row above's end its common subsequence does not grow: the new row grows
            // once more, at the character's first occurrence there, or not at all if there is none.
            const std::size_t previousEnd = previousScore->endColumn;
            const std::size_t grownEnd = matrix.firstMatchAfter(lastRow, previousEnd);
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
        // The end column of an earlier row whose list was scored. The previous list's is at hand;
        // the others are found again from the row's bits, which lie closer together than the
        // lists' scores.
        const auto knownColumn = [&](std::size_t row) -> std::size_t {
            if (prefixes[row] == nullptr) {
                return SIZE_MAX;
            }
            return previousScore != nullptr && row + 1 == lastRow ? previousScore->endColumn
                                                                  : matrix.endColumn(row);
        };
        auto join = matrixMatchingIndicesComputer_->computeMatchingIndices(
            matrix, lastRow, end.column, common, commonAbove, ranges, knownColumn);
        if (join && !join->openRun && ranges.size() == begin) {
            takeRanges(join->row);  // the walk found nothing before the known cell
            continue;
        }
        if (join) {
            const auto* prefix = prefixes[join->row];
            MatrixMatchingIndicesComputer::join(*join, matrix.isMatch(join->row, join->column),
                                                prefix->ranges(prefix->buffers_.scores[matrixIndex]), ranges);
        }
        const auto rangesEnd = static_cast<std::uint32_t>(ranges.size());
        const double gapRatio =
            EditDistanceSearcherResults::gapRatio(std::span<const IndexRange>(ranges).subspan(begin));
        double distance = (static_cast<double>(end.minimum) - bonus + gapRatio) / weight;
        scores.push_back({distance, gapRatio, begin, rangesEnd, 0, end.minimum, end.column});
        total = attribute == 0 ? distance : std::min(total, distance);
    }
    return total;
}

std::shared_ptr<const EditDistanceSearcherResults> EditDistanceSearcherResultComputer::computeResults(
    const EditDistanceMatrixSet& set,
    std::span<const EditDistanceSearcherResults* const> prefixes) const {
    // Only results of these very items count, one per item in order; one per row of the set,
    // the last row (this query's) excluded.
    std::vector<const EditDistanceSearcherResults*> usable(set.rowCount(), nullptr);
    for (std::size_t row = 0; row + 1 < set.rowCount() && row < prefixes.size(); ++row) {
        const auto* prefix = prefixes[row];
        if (prefix != nullptr && prefix->layout_ == set.layout() && prefix->size() == set.count() &&
            prefix->buffers_.scores.size() == set.layout()->matrices.size()) {
            usable[row] = prefix;
        }
    }
    if (set.layout()->matrices.size() > UINT32_MAX / 4) {
        base::stopOnBrokenInvariant("computeResults: more attributes than a result list counts");
    }
    // The ranges that the query one character shorter found, or took from its own sources, are
    // shared rather than copied. Sharing makes a chain of lists as long as the query (each keeps
    // its sources alive); beyond this length the ranges are copied again, starting a new chain.
    constexpr std::size_t longestChain = 64;
    // A list's sources are its previous list's sources and that list, so the sources of each
    // source are the ones before it: a prefix list among them refers to ranges by the same places.
    EditDistanceSearcherResults::Sources sources;
    const auto* previous = set.rowCount() > 1 ? usable[set.rowCount() - 2] : nullptr;
    if (previous != nullptr && previous->sources().size() < longestChain) {
        sources = previous->sources();
        sources.push_back(previous->shared_from_this());
    }
    // Where each usable prefix list is among the sources (0 where it is not).
    std::vector<std::uint32_t> sourceOfRow(set.rowCount(), 0);
    for (std::size_t row = 0; row < usable.size(); ++row) {
        for (std::size_t source = 0; usable[row] != nullptr && source < sources.size(); ++source) {
            if (sources[source].get() == usable[row]) {
                sourceOfRow[row] = static_cast<std::uint32_t>(source + 1);
            }
        }
    }
    auto buffers = EditDistanceSearcherResults::Buffers::take();
    buffers.entries.reserve(set.count());
    buffers.scores.reserve(set.layout()->matrices.size());
    // Most attributes share their ranges with a shorter query's list once a query is typed on:
    // a list holds far fewer ranges of its own than it has attributes.
    buffers.ranges.reserve(previous != nullptr ? set.layout()->matrices.size() / 2
                                               : set.layout()->matrices.size() * 2);
    for (std::size_t index = 0; index < set.count(); ++index) {
        const auto scoresBegin = static_cast<std::uint32_t>(buffers.scores.size());
        double total = score(set, index, usable, sourceOfRow, buffers.scores, buffers.ranges);
        buffers.entries.push_back({static_cast<std::uint32_t>(index), scoresBegin, total});
    }
    return std::make_shared<const EditDistanceSearcherResults>(set.layout(), std::move(buffers),
                                                               std::move(sources));
}

std::shared_ptr<const EditDistanceSearcherResult> EditDistanceSearcherResultComputer::computeResult(
    const EditDistanceMatrixSet& set,
    std::size_t index) const {
    EditDistanceSearcherResults::Buffers buffers;
    std::vector<const EditDistanceSearcherResults*> none(set.rowCount(), nullptr);
    std::vector<std::uint32_t> noSources(set.rowCount(), 0);
    double total = score(set, index, none, noSources, buffers.scores, buffers.ranges);
    buffers.entries.push_back({static_cast<std::uint32_t>(index), 0, total});
    auto list = std::make_shared<const EditDistanceSearcherResults>(set.layout(), std::move(buffers));
    return std::shared_ptr<const EditDistanceSearcherResult>(list, &(*list)[0]);
}

}  // namespace velmar
