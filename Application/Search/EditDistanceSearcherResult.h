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
// when the searcher scores a query). Immutable once made; shared between the stream, the sort and
// whoever holds a result.
//
// A list's memory is kept for the next list when it goes (a list at 10,000 items is over a
// megabyte, made at every keystroke: memory handed back to the system would be faulted in again).
class EditDistanceSearcherResults : public std::enable_shared_from_this<EditDistanceSearcherResults> {
public:
    // An attribute's ranges lie in this list or, when they are those of a prefix's result (the
    // last query character does not occur in the text), in the list that first found them: lists
    // share unchanged ranges instead of copying them at every keystroke.
    //
    // It also keeps where the attribute's walk began: the smallest value of the matrix's last row
    // and the leftmost column holding it. The next character's row differs from this one only
    // where that character occurs, so the next list finds its own from these with a few bits.
    //
    // The next keystroke reads every record of this list, so a record is small: the distance is
    // not kept but worked out when asked for (distanceOf, from the item's bonus and weight), and
    // the gap ratio is kept as the two whole numbers it is the quotient of. Every count fits its
    // field: a query has at most EditDistanceMatrix::maximumQueryLength characters, so no more
    // are missing or matched, and a chain of lists is at most 64 long.
    struct AttributeScore {
        std::uint32_t rangesBegin = 0;  // into the ranges of the list that holds them
        std::uint32_t endColumn = 0;
        std::int32_t gaps = 0;      // s − matched − 1 (see gapRatio); 0 without ranges
        std::uint16_t matched = 0;  // the characters of the ranges
        std::uint16_t minimum = 0;
        std::uint16_t rangesCount = 0;
        std::uint8_t rangesList = 0;  // that list: 0 for this one, k for sources()[k - 1]

        double gapRatio() const {
            return matched == 0 ? 0 : static_cast<double>(gaps) / static_cast<double>(matched);
        }
    };

    // The distance of an attribute whose walk began at `minimum`, for an item of this bonus and
    // weight. One expression wherever a distance is needed, so that it is the same to the last bit.
    static double distanceOf(std::uint32_t minimum, double gapRatio, double bonus, double weight) {
        return (static_cast<double>(minimum) - bonus + gapRatio) / weight;
    }

    // One scored item: its place in the layout, where its attributes' scores begin, its total.
    struct Entry {
        std::uint32_t item = 0;
        std::uint32_t scoresBegin = 0;
        double totalScore = 0;
    };

    // What a list holds, taken empty (with the capacity of an earlier list) from the kept ones.
    struct Buffers {
        std::vector<Entry> entries;
        std::vector<AttributeScore> scores;
        IndexRanges ranges;
        std::vector<EditDistanceSearcherResult> results;
        std::vector<std::size_t> order;

        // Kept buffers, or new ones. Thread-safe.
        static Buffers take();
        // Gives the kept buffers back to the system (for benchmarks that measure memory).
        static void releaseKept();
    };

    using Sources = std::vector<std::shared_ptr<const EditDistanceSearcherResults>>;

    // Made by the result computer: `buffers.scores` holds the attribute scores of every entry in
    // turn; `sources` the earlier lists whose ranges some of them share (kept while this one lives).
    EditDistanceSearcherResults(std::shared_ptr<const EditDistanceMatrixSet::Layout> layout,
                                Buffers buffers,
                                Sources sources = {});
    ~EditDistanceSearcherResults();
    EditDistanceSearcherResults(const EditDistanceSearcherResults&) = delete;
    EditDistanceSearcherResults& operator=(const EditDistanceSearcherResults&) = delete;

    std::size_t size() const { return buffers_.results.size(); }
    // The positions of the results ordered by total score, ascending; equal scores keep their
    // order. Made on first use and kept.
    const std::vector<std::size_t>& orderByTotalScore() const;
    // The lists whose ranges this one's scores may share: rangesList k > 0 is sources_[k - 1].
    const Sources& sources() const { return sources_; }
    bool empty() const { return buffers_.results.empty(); }
    const EditDistanceSearcherResult& operator[](std::size_t index) const { return buffers_.results[index]; }
    auto begin() const { return buffers_.results.begin(); }
    auto end() const { return buffers_.results.end(); }

    // The gap ratio of an attribute's ranges (rightmost first): 0 without ranges, otherwise
    // (s − matched − 1) ÷ matched, s being the characters from the leftmost to the rightmost
    // matched character inclusive.
    static double gapRatio(std::span<const IndexRange> ranges);
    // The two terms of that quotient, as a record keeps them: s − matched − 1 and matched.
    static void gapTerms(std::span<const IndexRange> ranges, AttributeScore& score);

private:
    friend class EditDistanceSearcherResult;
    friend class EditDistanceSearcherResultComputer;

    const EditDistanceMatrixSet::Layout::Item& item(std::size_t entry) const {
        return layout_->items[buffers_.entries[entry].item];
    }
    const AttributeScore& score(std::size_t entry, std::size_t attribute) const {
        return buffers_.scores[buffers_.entries[entry].scoresBegin + attribute];
    }
    std::span<const IndexRange> ranges(const AttributeScore& score) const {
        const auto& holder = score.rangesList == 0 ? *this : *sources_[score.rangesList - 1];
        return std::span<const IndexRange>(holder.buffers_.ranges)
            .subspan(score.rangesBegin, score.rangesCount);
    }

    std::shared_ptr<const EditDistanceMatrixSet::Layout> layout_;
    Sources sources_;
    mutable Buffers buffers_;  // `order` filled on first use, under `ordered_`
    mutable std::once_flag ordered_;
};

}  // namespace velmar
