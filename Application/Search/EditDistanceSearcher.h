#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Application/Search/EditDistanceMatrixSetComputer.h"
#include "Application/Search/EditDistanceMatrixSetTrimmer.h"
#include "Application/Search/EditDistanceSearcherResultComputer.h"
#include "Application/Search/SearchData.h"
#include "Support/Rx/Observable.h"
#include "Support/Rx/ReplaySubject.h"
#include "Support/Rx/Scheduler.h"

namespace velmar {

// Holds the items of one search and turns the queries sent to `publishSubject()` into one list of
// results per query, in the order of the items. It keeps the matrix set of the query it handled
// last: the rows of the longest common prefix of the last and the new folded query are kept, the
// others dropped, and rows are computed only for the new query's remaining characters. Typing at the
// end of the query computes one row per matrix, deleting at the end computes none, and an edit
// elsewhere recomputes from the first changed character.
//
// Comparing the folded queries character by character, rather than the raw queries, is what keeps
// the rows right when typing changes the last folded character without changing the length (a
// Hangul syllable taking its final consonant, an emoji taking a skin-tone modifier), and lets
// queries that differ only in case or accents share all their rows.
//
// All work runs on `scheduler`, one query at a time; every query sent while a subscription exists
// yields exactly one list on it, in order. Nothing is computed when the searcher is made: the items'
// attributes are read, once for the searcher's life, by the first query.
class EditDistanceSearcher {
public:
    using SearchableRef = std::shared_ptr<const Searchable>;
    // One list of results, shared and never changed (lists of thousands pass through the stream
    // without being copied).
    using Results = std::shared_ptr<const EditDistanceSearcherResults>;

    EditDistanceSearcher(
        std::vector<SearchableRef> data,
        std::shared_ptr<const EditDistanceMatrixSetComputer> editDistanceMatrixSetComputer,
        std::shared_ptr<const EditDistanceMatrixSetTrimmer> editDistanceMatrixSetTrimmer,
        std::shared_ptr<const EditDistanceSearcherResultComputer> editDistanceSearcherResultComputer,
        rx::SchedulerRef scheduler);

    const std::vector<SearchableRef>& data() const { return core_->data; }
    const rx::SchedulerRef& scheduler() const { return core_->scheduler; }

    // The input: every query sent here is searched. Replays its last query to a new subscriber.
    const rx::ReplaySubject<std::string>& publishSubject() const { return publishSubject_; }

    // One list per query, each with one result per item in the order of `data()`. Every
    // subscription starts with no search state; the stream keeps what it needs, so it goes on
    // working after the searcher is released (it then receives no new queries).
    rx::Observable<Results> searchResults() const;

    // The step from the state of the previous query (none for the first) to the state of `query`,
    // scored: the results of a prefix the previous state had already scored are taken over.
    SearchData searchData(const std::optional<SearchData>& previous, const std::string& query) const;
    // The results of one state, one per item in order.
    Results results(const SearchData& searchData) const;

private:
    struct Core {
        std::vector<SearchableRef> data;
        std::shared_ptr<const EditDistanceMatrixSetComputer> editDistanceMatrixSetComputer;
        std::shared_ptr<const EditDistanceMatrixSetTrimmer> editDistanceMatrixSetTrimmer;
        std::shared_ptr<const EditDistanceSearcherResultComputer> editDistanceSearcherResultComputer;
        rx::SchedulerRef scheduler;

        std::once_flag freshSetMade;
        std::shared_ptr<const EditDistanceMatrixSet> freshSet;

        const std::shared_ptr<const EditDistanceMatrixSet>& fresh();
        SearchData step(const std::optional<SearchData>& previous, const std::string& query);
        Results results(const SearchData& searchData) const;
    };

    std::shared_ptr<Core> core_;
    rx::ReplaySubject<std::string> publishSubject_;
};

}  // namespace velmar
