#include "Application/Search/EditDistanceSearcherResultComputer.h"

#include <algorithm>

#include "Application/Search/SearchInvariant.h"

namespace velmar {

double EditDistanceSearcherResultComputer::score(
    const EditDistanceMatrixSet& set,
    std::size_t index,
    const EditDistanceSearcherResults* previous,
    std::vector<EditDistanceSearcherResults::AttributeScore>& scores,
    IndexRanges& ranges) const {
    const auto& item = set.layout()->items[index];
    if (item.attributes.empty()) {
        stopOnBrokenSearchInvariant("computeResult(matrices:item:): a searched item has no attribute");
    }
    const double bonus = item.bonus;
    const double weight = item.weight;
    const std::size_t lastRow = set.rowCount() - 1;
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
        try {
            matrixMatchingIndicesComputer_->computeMatchingIndices(matrix, lastRow, end.column, ranges);
        } catch (MatrixMatchingIndicesComputer::Error) {
            stopOnBrokenSearchInvariant(
                "computeResult(matrices:item:): a matrix with a source in its first row or column");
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
    const EditDistanceSearcherResults* previous) const {
    if (previous != nullptr &&
        (previous->layout_ != set.layout() || previous->size() != set.count() || set.rowCount() < 2)) {
        previous = nullptr;
    }
    std::vector<EditDistanceSearcherResults::Entry> entries;
    std::vector<EditDistanceSearcherResults::AttributeScore> scores;
    IndexRanges ranges;
    entries.reserve(set.count());
    scores.reserve(set.layout()->matrices.size());
    ranges.reserve(set.layout()->matrices.size() * 2);
    for (std::size_t index = 0; index < set.count(); ++index) {
        std::size_t scoresBegin = scores.size();
        double total = score(set, index, previous, scores, ranges);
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
    double total = score(set, index, nullptr, scores, ranges);
    auto list = std::make_shared<const EditDistanceSearcherResults>(
        set.layout(), std::vector<EditDistanceSearcherResults::Entry>{{index, 0, total}}, std::move(scores),
        std::move(ranges));
    return std::shared_ptr<const EditDistanceSearcherResult>(list, &(*list)[0]);
}

}  // namespace velmar
