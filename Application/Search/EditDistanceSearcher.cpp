/*
 * Turns a stream of queries into lists of results, reusing the work of the query before. Each
 * query passes from the subject to the scheduler, where `step` folds it, trims and extends the
 * previous matrix set and scores it if needed; `results` then picks out the list. The state
 * travels through `scan`, so each subscription has its own, while the items, the helpers and the
 * fresh set sit in a `Core` shared by the searcher and its streams.
 */
#include "Application/Search/EditDistanceSearcher.h"

#include "Platform/Foundation/Graphemes.h"

namespace velmar {
namespace {

// The folded query, cut to the longest query a matrix takes: nothing typed comes near it, and a
// pasted text that does is searched by its first characters instead of stopping the program.
CharacterSequence foldedQuery(const std::string& query) {
    CharacterSequence folded(SearchableAttribute::folding(query));
    if (folded.size() <= EditDistanceMatrix::maximumQueryLength) {
        return folded;
    }
    // The offsets are positions in the folded string, so the cut falls between whole characters
    // instead of inside one.
    auto boundaries = platform::text::graphemeBoundaries(folded.string());
    return CharacterSequence(
        std::string_view(folded.string()).substr(0, boundaries[EditDistanceMatrix::maximumQueryLength]));
}

}  // namespace

EditDistanceSearcher::EditDistanceSearcher(
    std::vector<SearchableRef> data,
    std::shared_ptr<const EditDistanceMatrixSetComputer> editDistanceMatrixSetComputer,
    std::shared_ptr<const EditDistanceMatrixSetTrimmer> editDistanceMatrixSetTrimmer,
    std::shared_ptr<const EditDistanceSearcherResultComputer> editDistanceSearcherResultComputer,
    rx::SchedulerRef scheduler)
    : core_(std::make_shared<Core>()), publishSubject_(rx::ReplaySubject<std::string>::create(1)) {
    core_->data = std::move(data);
    core_->editDistanceMatrixSetComputer = std::move(editDistanceMatrixSetComputer);
    core_->editDistanceMatrixSetTrimmer = std::move(editDistanceMatrixSetTrimmer);
    core_->editDistanceSearcherResultComputer = std::move(editDistanceSearcherResultComputer);
    core_->scheduler = std::move(scheduler);
}

rx::Observable<EditDistanceSearcher::Results> EditDistanceSearcher::searchResults() const {
    // The lambdas capture this pointer instead of `this`, which keeps the core alive as long as
    // the stream.
    auto core = core_;
    return publishSubject_.asObservable()
        .observeOn(core->scheduler)
        .subscribeOn(core->scheduler)
        .scan(std::optional<SearchData>(),
              [core](const std::optional<SearchData>& previous, const std::string& query) {
                  return std::optional<SearchData>(core->step(previous, query));
              })
        .compactMap([core](const std::optional<SearchData>& state) -> std::optional<Results> {
            if (!state) {
                return std::nullopt;
            }
            return core->results(*state);
        });
}

SearchData EditDistanceSearcher::searchData(const std::optional<SearchData>& previous,
                                            const std::string& query) const {
    return core_->step(previous, query);
}

EditDistanceSearcher::Results EditDistanceSearcher::results(const SearchData& searchData) const {
    return core_->results(searchData);
}

const std::shared_ptr<const EditDistanceMatrixSet>& EditDistanceSearcher::Core::fresh() {
    // Several subscriptions and direct calls may ask for this set; the flag lets one build it
    // while the others wait, and if building throws, the next call tries again.
    std::call_once(freshSetMade, [this] { freshSet = std::make_shared<const EditDistanceMatrixSet>(data); });
    return freshSet;
}

SearchData EditDistanceSearcher::Core::step(const std::optional<SearchData>& previous,
                                            const std::string& query) {
    CharacterSequence folded = foldedQuery(query);
    std::shared_ptr<const EditDistanceMatrixSet> set;
    std::vector<std::shared_ptr<const EditDistanceSearcherResults>> results;
    if (!previous) {
        set = fresh();
    } else {
        // Keep the rows (and the results) of the prefix both folded queries share, character by
        // character; drop the rest.
        std::size_t kept = previous->foldedQuery.commonPrefixLength(folded);
        // From "abc" to "abd", `kept` is 2 and `dropped` is 1: four rows become three, and one is
        // computed for the d.
        std::size_t dropped = previous->foldedQuery.size() - kept;
        set = dropped == 0 ? previous->matrixSet
                           : editDistanceMatrixSetTrimmer->trimMatrixSet(*previous->matrixSet, dropped);
        // Entry k holds the results of the first k characters, hence `kept` + 1 to include the
        // empty prefix. The minimum covers a previous state with a shorter list.
        results.assign(previous->results.begin(),
                       previous->results.begin() +
                           static_cast<std::ptrdiff_t>(std::min(kept + 1, previous->results.size())));
    }
    if (set->rowCount() < folded.size() + 1) {
        set = editDistanceMatrixSetComputer->computeMatrixSet(*set, folded);
    }
    // Prefixes that were never scored stay null: a first query "abc" gives four entries, and only
    // the last is filled below.
    results.resize(folded.size() + 1);
    if (!results.back()) {
        // The results of the query's prefixes that were scored spare the walks of most attributes.
        std::vector<const EditDistanceSearcherResults*> prefixes;
        // Raw pointers suffice because `results` owns the lists throughout the call; unscored
        // prefixes and the query's own entry are passed as null.
        prefixes.reserve(results.size());
        for (const auto& prefix : results) {
            prefixes.push_back(prefix.get());
        }
        results.back() = editDistanceSearcherResultComputer->computeResults(*set, prefixes);
    }
    return SearchData{query, std::move(folded), std::move(set), std::move(results)};
}

EditDistanceSearcher::Results EditDistanceSearcher::Core::results(const SearchData& searchData) const {
    // The stored list is used only when there is one entry per matrix row, so that the last entry
    // stands for the set's full query; otherwise the set is scored again without prefix results.
    if (!searchData.results.empty() && searchData.results.back() &&
        searchData.results.size() == searchData.matrixSet->rowCount()) {
        return searchData.results.back();
    }
    return editDistanceSearcherResultComputer->computeResults(*searchData.matrixSet);
}

}  // namespace velmar
