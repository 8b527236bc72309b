#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "Application/Search/EditDistanceMatrixSet.h"
#include "Application/Search/SearchResult.h"

namespace velmar {

class EditDistanceSearcherResults;

// The score of one item for one query: per attribute key, a distance (smaller is better) and the
// matched ranges of the attribute's folded text, rightmost range first. Both have exactly the keys
// of the item's attributes; an attribute that matched nothing has no ranges.
//
// A result is a view into the list of results of its query (one list per query holds the scores
// and ranges of every item side by side); it is valid while that list lives, and the searchers
// hand results out through pointers that keep their list alive.
class EditDistanceSearcherResult final : public SearchResult {
public:
    EditDistanceSearcherResult(const EditDistanceSearcherResults* list, std::size_t index)
        : list_(list), index_(index) {}

    const std::shared_ptr<const Searchable>& item() const override;
    MatchingIndices matchingIndices() const override;
    std::map<std::string, double> distance() const;

    // The smallest distance of any attribute: what the sorted searcher orders by.
    double totalScore() const;

    // The attributes one by one, in key order, without building maps.
    std::size_t attributeCount() const;
    const std::string& key(std::size_t attribute) const;
    double distance(std::size_t attribute) const;
    std::span<const IndexRange> ranges(std::size_t attribute) const;

private:
    const EditDistanceSearcherResults* list_;
    std::size_t index_;
};

// The results of one query, one per scored item (every item of the matrix set, in the set's order,
// when the searcher scores a query). Immutable once made;
// shared between the stream, the sort and whoever holds a result.
class EditDistanceSearcherResults {
public:
    struct AttributeScore {
        double distance = 0;
        double gapRatio = 0;
        std::uint32_t rangesBegin = 0;  // into ranges()
        std::uint32_t rangesEnd = 0;
    };

    // One scored item: its place in the layout, where its attributes' scores begin, its total.
    struct Entry {
        std::size_t item = 0;
        std::size_t scoresBegin = 0;
        double totalScore = 0;
    };

    // Made by the result computer: `scores` holds the attribute scores of every entry in turn.
    EditDistanceSearcherResults(std::shared_ptr<const EditDistanceMatrixSet::Layout> layout,
                                std::vector<Entry> entries,
                                std::vector<AttributeScore> scores,
                                std::vector<IndexRange> ranges);
    EditDistanceSearcherResults(const EditDistanceSearcherResults&) = delete;
    EditDistanceSearcherResults& operator=(const EditDistanceSearcherResults&) = delete;

    std::size_t size() const { return results_.size(); }
    // The positions of the results ordered by total score, ascending; equal scores keep their
    // order. Made on first use and kept.
    const std::vector<std::size_t>& orderByTotalScore() const;
    bool empty() const { return results_.empty(); }
    const EditDistanceSearcherResult& operator[](std::size_t index) const { return results_[index]; }
    auto begin() const { return results_.begin(); }
    auto end() const { return results_.end(); }

private:
    friend class EditDistanceSearcherResult;
    friend class EditDistanceSearcherResultComputer;

    const EditDistanceMatrixSet::Layout::Item& item(std::size_t entry) const {
        return layout_->items[entries_[entry].item];
    }
    const AttributeScore& score(std::size_t entry, std::size_t attribute) const {
        return scores_[entries_[entry].scoresBegin + attribute];
    }

    std::shared_ptr<const EditDistanceMatrixSet::Layout> layout_;
    std::vector<Entry> entries_;
    std::vector<AttributeScore> scores_;
    std::vector<IndexRange> ranges_;
    std::vector<EditDistanceSearcherResult> results_;
    mutable std::once_flag ordered_;
    mutable std::vector<std::size_t> order_;
};

}  // namespace velmar
