#include "Application/Search/EditDistanceSearcherResult.h"

#include <algorithm>
#include <utility>

namespace velmar {

EditDistanceSearcherResults::EditDistanceSearcherResults(
    std::shared_ptr<const EditDistanceMatrixSet::Layout> layout,
    std::vector<Entry> entries,
    std::vector<AttributeScore> scores,
    std::vector<IndexRange> ranges)
    : layout_(std::move(layout)),
      entries_(std::move(entries)),
      scores_(std::move(scores)),
      ranges_(std::move(ranges)) {
    results_.reserve(entries_.size());
    for (std::size_t entry = 0; entry < entries_.size(); ++entry) {
        results_.emplace_back(this, entry);
    }
}

const std::vector<std::size_t>& EditDistanceSearcherResults::orderByTotalScore() const {
    std::call_once(ordered_, [this] {
        // Scores beside their positions, so the sort reads contiguous memory.
        std::vector<std::pair<double, std::size_t>> scores;
        scores.reserve(entries_.size());
        for (std::size_t entry = 0; entry < entries_.size(); ++entry) {
            scores.emplace_back(entries_[entry].totalScore, entry);
        }
        std::stable_sort(scores.begin(), scores.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        order_.reserve(scores.size());
        for (const auto& [score, entry] : scores) {
            order_.push_back(entry);
        }
    });
    return order_;
}

const std::shared_ptr<const Searchable>& EditDistanceSearcherResult::item() const {
    return list_->item(index_).searchable;
}

std::size_t EditDistanceSearcherResult::attributeCount() const {
    return list_->item(index_).attributes.size();
}

const std::string& EditDistanceSearcherResult::key(std::size_t attribute) const {
    return list_->item(index_).attributes[attribute].first;
}

double EditDistanceSearcherResult::distance(std::size_t attribute) const {
    return list_->score(index_, attribute).distance;
}

std::span<const IndexRange> EditDistanceSearcherResult::ranges(std::size_t attribute) const {
    const auto& score = list_->score(index_, attribute);
    return std::span<const IndexRange>(list_->ranges_)
        .subspan(score.rangesBegin, score.rangesEnd - score.rangesBegin);
}

double EditDistanceSearcherResult::totalScore() const {
    return list_->entries_[index_].totalScore;
}

MatchingIndices EditDistanceSearcherResult::matchingIndices() const {
    MatchingIndices indices;
    for (std::size_t attribute = 0; attribute < attributeCount(); ++attribute) {
        auto ranges = this->ranges(attribute);
        indices.emplace_hint(indices.end(), key(attribute), IndexRanges(ranges.begin(), ranges.end()));
    }
    return indices;
}

std::map<std::string, double> EditDistanceSearcherResult::distance() const {
    std::map<std::string, double> distances;
    for (std::size_t attribute = 0; attribute < attributeCount(); ++attribute) {
        distances.emplace_hint(distances.end(), key(attribute), distance(attribute));
    }
    return distances;
}

}  // namespace velmar
