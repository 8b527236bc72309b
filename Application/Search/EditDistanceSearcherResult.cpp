#include "Application/Search/EditDistanceSearcherResult.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <mutex>
#include <utility>

namespace velmar {

namespace {

// Buffers of lists that went, for the next lists: a few, enough for the lists of a typing session
// that are dropped and made again (a deletion, then typing).
struct KeptBuffers {
    static constexpr std::size_t capacity = 2;
    std::mutex mutex;
    std::vector<EditDistanceSearcherResults::Buffers> buffers;
};

KeptBuffers& keptBuffers() {
    static KeptBuffers* instance = new KeptBuffers();  // never destroyed: lists may go during exit
    return *instance;
}

}  // namespace

EditDistanceSearcherResults::Buffers EditDistanceSearcherResults::Buffers::take() {
    auto& kept = keptBuffers();
    std::lock_guard lock(kept.mutex);
    if (kept.buffers.empty()) {
        return {};
    }
    Buffers buffers = std::move(kept.buffers.back());
    kept.buffers.pop_back();
    return buffers;
}

void EditDistanceSearcherResults::Buffers::releaseKept() {
    auto& kept = keptBuffers();
    std::vector<Buffers> released;
    std::lock_guard lock(kept.mutex);
    released.swap(kept.buffers);
}

EditDistanceSearcherResults::EditDistanceSearcherResults(
    std::shared_ptr<const EditDistanceMatrixSet::Layout> layout,
    Buffers buffers,
    Sources sources)
    : layout_(std::move(layout)), sources_(std::move(sources)), buffers_(std::move(buffers)) {
    buffers_.results.clear();
    buffers_.results.reserve(buffers_.entries.size());
    for (std::size_t entry = 0; entry < buffers_.entries.size(); ++entry) {
        buffers_.results.emplace_back(this, entry);
    }
}

EditDistanceSearcherResults::~EditDistanceSearcherResults() {
    buffers_.entries.clear();
    buffers_.scores.clear();
    buffers_.ranges.clear();
    buffers_.results.clear();
    buffers_.order.clear();
    auto& kept = keptBuffers();
    std::lock_guard lock(kept.mutex);
    if (kept.buffers.size() < KeptBuffers::capacity) {
        kept.buffers.push_back(std::move(buffers_));
    }
}

namespace {

// A key whose unsigned order is the order of the scores: the sign bit set for positive numbers,
// every bit flipped for negative ones. Both zeros are one score, and so one key.
std::uint64_t orderedKey(double score) {
    if (score == 0) {
        score = 0;
    }
    std::uint64_t bits;
    std::memcpy(&bits, &score, sizeof bits);
    return (bits & (1ull << 63)) != 0 ? ~bits : bits | (1ull << 63);
}

}  // namespace

const std::vector<std::size_t>& EditDistanceSearcherResults::orderByTotalScore() const {
    std::call_once(ordered_, [this] {
        // A least-significant-digit radix sort, a byte at a time: each pass is stable, so the
        // entries, taken in order, end ordered by score and then by position, without a single
        // comparison (a comparison sort of ten thousand scores costs more than the keystroke's
        // scoring). Bytes that every key shares are skipped. The scratch stays with the thread for
        // its next sort (one search scheduler sorts them all).
        struct Keyed {
            std::uint64_t key;
            std::uint32_t entry;
        };
        thread_local std::vector<Keyed> keyed;
        thread_local std::vector<Keyed> scratch;
        const std::size_t count = buffers_.entries.size();
        keyed.resize(count);
        scratch.resize(count);
        std::array<std::array<std::uint32_t, 256>, 8> histograms{};
        for (std::size_t entry = 0; entry < count; ++entry) {
            const std::uint64_t key = orderedKey(buffers_.entries[entry].totalScore);
            keyed[entry] = {key, static_cast<std::uint32_t>(entry)};
            for (std::size_t byte = 0; byte < 8; ++byte) {
                ++histograms[byte][(key >> (8 * byte)) & 0xFF];
            }
        }
        for (std::size_t byte = 0; byte < 8; ++byte) {
            auto& histogram = histograms[byte];
            if (count == 0 || histogram[(keyed[0].key >> (8 * byte)) & 0xFF] == count) {
                continue;  // every key has this byte
            }
            std::uint32_t position = 0;
            for (auto& bucket : histogram) {
                const std::uint32_t size = bucket;
                bucket = position;
                position += size;
            }
            for (const auto& item : keyed) {
                scratch[histogram[(item.key >> (8 * byte)) & 0xFF]++] = item;
            }
            keyed.swap(scratch);
        }
        buffers_.order.clear();
        buffers_.order.reserve(count);
        for (const auto& item : keyed) {
            buffers_.order.push_back(item.entry);
        }
    });
    return buffers_.order;
}

void EditDistanceSearcherResults::gapTerms(std::span<const IndexRange> ranges, AttributeScore& score) {
    if (ranges.empty()) {
        score.gaps = 0;
        score.matched = 0;
        return;
    }
    std::size_t matched = 0;
    for (const auto& range : ranges) {
        matched += range.count();
    }
    // The first range is the rightmost, the last the leftmost.
    score.gaps = static_cast<std::int32_t>(ranges.front().upper - 1 - ranges.back().lower) -
                 static_cast<std::int32_t>(matched);
    score.matched = static_cast<std::uint16_t>(matched);
}

double EditDistanceSearcherResults::gapRatio(std::span<const IndexRange> ranges) {
    // Whole numbers far below 2^53 throughout: the quotient of the two terms is the quotient that
    // the same sum taken in doubles would give, to the last bit.
    AttributeScore score;
    gapTerms(ranges, score);
    return score.gapRatio();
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
    const auto& item = list_->item(index_);
    const auto& score = list_->score(index_, attribute);
    return EditDistanceSearcherResults::distanceOf(score.minimum, score.gapRatio(), item.bonus, item.weight);
}

std::span<const IndexRange> EditDistanceSearcherResult::ranges(std::size_t attribute) const {
    return list_->ranges(list_->score(index_, attribute));
}

double EditDistanceSearcherResult::totalScore() const {
    return list_->buffers_.entries[index_].totalScore;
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
