/*
 * Scores every loaded item against a query with the fuzzy matcher. Attribute texts are prepared
 * once, at construction; a query sent later passes through switchLatest to the scheduler and comes
 * out as one list in load order. The stream and the direct score call share one static function
 * that only reads the prepared data.
 */
#include "Application/Search/OrlundFuzzySearcher.h"

namespace velmar {
namespace {

// Splits at spaces and drops empty pieces: "  notes  " gives just "notes", and an empty or
// all-space query gives no words.
std::vector<std::string> words(const std::string& query) {
    std::vector<std::string> words;
    std::size_t start = 0;
    // The end of the query acts as a last space: for "a b" start goes 0, 2, 4, and 4 > 3 ends the
    // loop.
    while (start <= query.size()) {
        std::size_t space = query.find(' ', start);
        if (space == std::string::npos) {
            space = query.size();
        }
        if (space > start) {
            words.push_back(query.substr(start, space - start));
        }
        start = space + 1;
    }
    return words;
}

}  // namespace

CachedSearchable::CachedSearchable(std::shared_ptr<const Searchable> original)
    : original(std::move(original)) {
    // The plain name would be the constructor's parameter, which has already been moved from.
    for (const auto& [key, attribute] : this->original->searchableAttributes()) {
        searchableAttributes.emplace(key, FuzzyMatcher::Prepared(attribute.text().string()));
    }
}

OrlundFuzzySearcher::OrlundFuzzySearcher(std::vector<std::shared_ptr<const Searchable>> data,
                                         rx::SchedulerRef scheduler)
    : scheduler_(std::move(scheduler)) {
    auto cached = std::make_shared<std::vector<CachedSearchable>>();
    cached->reserve(data.size());
    for (auto& searchable : data) {
        cached->emplace_back(std::move(searchable));
    }
    data_ = std::move(cached);
}

void OrlundFuzzySearcher::search(const std::string& query) {
    // Wrapped as a one-value stream because switchLatest works on a stream of streams.
    publishSubject_.onNext(rx::Observable<std::string>::just(query));
}

rx::Observable<OrlundFuzzySearcher::Results> OrlundFuzzySearcher::results() const {
    // Captured in place of this, so the stream keeps the data alive by itself.
    auto data = data_;
    return publishSubject_.asObservable()
        .switchLatest()
        .observeOn(scheduler_)
        .map([data](const std::string& query) {
            return Results(std::make_shared<const std::vector<OrlundSearchResult>>(score(*data, query)));
        });
}

std::vector<OrlundSearchResult> OrlundFuzzySearcher::score(const std::string& query) const {
    return score(*data_, query);
}

std::vector<OrlundSearchResult> OrlundFuzzySearcher::score(const std::vector<CachedSearchable>& data,
                                                           const std::string& query) {
    const auto queryWords = words(query);
    std::vector<OrlundSearchResult> results;
    results.reserve(data.size());
    for (const auto& cached : data) {
        int score = 0;
        MatchingIndices matchingIndices;
        for (const auto& [key, attribute] : cached.searchableAttributes) {
            auto chosen = FuzzyMatcher::match(query, attribute);
            if (!queryWords.empty()) {
                FuzzyMatcher::Match bestWord = FuzzyMatcher::match(queryWords.front(), attribute);
                for (std::size_t w = 1; w < queryWords.size(); ++w) {
                    auto match = FuzzyMatcher::match(queryWords[w], attribute);
                    // Strictly greater, so the earliest of equally good words stays.
                    if (match.weight > bestWord.weight) {
                        bestWord = std::move(match);
                    }
                }
                // Strict again: at equal weights the whole query's match, and so its ranges, are
                // kept.
                if (bestWord.weight > chosen.weight) {
                    chosen = std::move(bestWord);
                }
            }
            IndexRanges ranges;
            for (const auto& part : chosen.parts) {
                // Turns start and length into start and exclusive end: location 3 with length 1
                // becomes {3, 4}.
                ranges.push_back({part.location, part.location + part.length});
            }
            // Stored even when ranges is empty, so an attribute without a match still has its key.
            matchingIndices.emplace(key, std::move(ranges));
            score += chosen.weight;
        }
        results.emplace_back(cached.original, score, std::move(matchingIndices));
    }
    return results;
}

}  // namespace velmar
