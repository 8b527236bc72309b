#include "Application/Search/EditDistanceSearcherResultComputer.h"

#include <algorithm>

#include "Application/Search/SearchInvariant.h"

namespace velmar {

double EditDistanceSearcherResultComputer::score(
    const EditDistanceMatrixSet& set,
    std::size_t index,
    std::span<const EditDistanceSearcherResults* const> prefixes,
    std::vector<EditDistanceSearcherResults::AttributeScore>& scores,
    IndexRanges& ranges) const {
    const auto& item = set.layout()->items[index];
    if (item.attributes.empty()) {
        stopOnBrokenSearchInvariant("computeResult(matrices:item:): a searched item has no attribute");
    }
    const double bonus = item.bonus;
    const double weight = item.weight;
    const std::size_t lastRow = set.rowCount() - 1;
    const EditDistanceSearcherResults* previous = lastRow > 0 ? prefixes[lastRow - 1] : nullptr;
    double total = 0;
    for (std::size_t attribute = 0; attribute < item.attributes.size(); ++attribute) {
        const auto matrix = set.view(item.firstMatrix + attribute);
        const RowEnd end = matrix.end(lastRow);
        const auto begin = static_cast<std::uint32_t>(ranges.size());
        if (previous != nullptr && !end.hasEqualCharacter) {
            // The last character does not occur in this text: same walk, same ranges, one more
            // missing character.
            const auto& before = previous->scores_[previous->entries_[index].scoresBegin + attribute];
            ranges.insert(ranges.end(), previous->ranges_.begin() + before.rangesBegin,
                          previous->ranges_.begin() + before.rangesEnd);
            const auto rangesEnd = static_cast<std::uint32_t>(ranges.size());
            double distance = (static_cast<double>(end.minimum) - bonus + before.gapRatio) / weight;
            scores.push_back({distance, before.gapRatio, begin, rangesEnd});
            total = attribute == 0 ? distance : std::min(total, distance);
            continue;
        }
        if (previous != nullptr && end.stepsOntoPreviousEnd) {
            // The walk steps from the end cell onto the previous row's end cell, whose walk the
            // query one character shorter has made: no cell needs reading.
            MatrixMatchingIndicesComputer::Join join{lastRow - 1, matrix.end(lastRow - 1).column,
                                                     std::nullopt};
            if (end.isMatch) {
                join.openRun = IndexRange{end.column - 1, end.column};
            }
            const auto& known = previous->scores_[previous->entries_[index].scoresBegin + attribute];
            MatrixMatchingIndicesComputer::join(
                join, end.previousEndIsMatch,
                std::span<const IndexRange>(previous->ranges_)
                    .subspan(known.rangesBegin, known.rangesEnd - known.rangesBegin),
                ranges);
        } else {
            try {
                const auto knownColumn = [&](std::size_t row) -> std::size_t {
                    return prefixes[row] != nullptr ? matrix.end(row).column : SIZE_MAX;
                };
                auto join = matrixMatchingIndicesComputer_->computeMatchingIndices(
                    matrix, lastRow, end.column, ranges, knownColumn);
                if (join) {
                    const auto* prefix = prefixes[join->row];
                    const auto& known = prefix->scores_[prefix->entries_[index].scoresBegin + attribute];
                    MatrixMatchingIndicesComputer::join(
                        *join, packed::isMatch(matrix.cell(join->row, join->column)),
                        std::span<const IndexRange>(prefix->ranges_)
                            .subspan(known.rangesBegin, known.rangesEnd - known.rangesBegin),
                        ranges);
                }
            } catch (MatrixMatchingIndicesComputer::Error) {
                stopOnBrokenSearchInvariant(
                    "computeResult(matrices:item:): a matrix with a source in its first row or column");
            }
        }
        const auto rangesEnd = static_cast<std::uint32_t>(ranges.size());
        double gapRatio = 0;
        if (rangesEnd > begin) {
            std::size_t matched = 0;
            for (auto range = begin; range < rangesEnd; ++range) {
                matched += ranges[range].count();
            }
            // The first range is the rightmost, the last the leftmost.
            double span = static_cast<double>(ranges[begin].upper) - 1.0 -
                          static_cast<double>(ranges[rangesEnd - 1].lower);
            gapRatio = (span - static_cast<double>(matched)) / static_cast<double>(matched);
        }
        double distance = (static_cast<double>(end.minimum) - bonus + gapRatio) / weight;
        scores.push_back({distance, gapRatio, begin, rangesEnd});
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
        if (prefix != nullptr && prefix->layout_ == set.layout() && prefix->size() == set.count()) {
            usable[row] = prefix;
        }
    }
    std::vector<EditDistanceSearcherResults::Entry> entries;
    std::vector<EditDistanceSearcherResults::AttributeScore> scores;
    IndexRanges ranges;
    entries.reserve(set.count());
    scores.reserve(set.layout()->matrices.size());
    ranges.reserve(set.layout()->matrices.size() * 2);
    for (std::size_t index = 0; index < set.count(); ++index) {
        std::size_t scoresBegin = scores.size();
        double total = score(set, index, usable, scores, ranges);
        entries.push_back({index, scoresBegin, total});
    }
    return std::make_shared<const EditDistanceSearcherResults>(set.layout(), std::move(entries),
                                                               std::move(scores), std::move(ranges));
}

std::shared_ptr<const EditDistanceSearcherResult> EditDistanceSearcherResultComputer::computeResult(
    const EditDistanceMatrixSet& set,
    std::size_t index) const {
    std::vector<EditDistanceSearcherResults::AttributeScore> scores;
    IndexRanges ranges;
    std::vector<const EditDistanceSearcherResults*> none(set.rowCount(), nullptr);
    double total = score(set, index, none, scores, ranges);
    auto list = std::make_shared<const EditDistanceSearcherResults>(
        set.layout(), std::vector<EditDistanceSearcherResults::Entry>{{index, 0, total}}, std::move(scores),
        std::move(ranges));
    return std::shared_ptr<const EditDistanceSearcherResult>(list, &(*list)[0]);
}

}  // namespace velmar
