#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Application/Search/CachedSearchable.h"
#include "Application/Search/OrlundSearchResult.h"
#include "Support/Rx/Observable.h"
#include "Support/Rx/PublishSubject.h"
#include "Support/Rx/Scheduler.h"

namespace velmar {

// Ranks items with the fuzzy matcher. Each attribute counts with the better of the whole query's
// match and the best single word's match (the whole query on a tie); an item's score is the sum
// over its attributes. Queries are scored on `scheduler`, one after another; a query sent while
// nothing listens to `results()` is lost.
class OrlundFuzzySearcher {
public:
    using Results = std::shared_ptr<const std::vector<OrlundSearchResult>>;

    // Makes the searchers of the switcher with the scheduler they all use.
    class Factory {
    public:
        explicit Factory(rx::SchedulerRef scheduler) : scheduler(std::move(scheduler)) {}
        std::shared_ptr<OrlundFuzzySearcher> make(std::vector<std::shared_ptr<const Searchable>> data) const {
            return std::make_shared<OrlundFuzzySearcher>(std::move(data), scheduler);
        }
        rx::SchedulerRef scheduler;
    };

    OrlundFuzzySearcher(std::vector<std::shared_ptr<const Searchable>> data, rx::SchedulerRef scheduler);

    void search(const std::string& query);
    // One list per query: every item in load order, unfiltered and unsorted.
    rx::Observable<Results> results() const;

    // The scores of one query.
    std::vector<OrlundSearchResult> score(const std::string& query) const;

    const std::shared_ptr<const std::vector<CachedSearchable>>& data() const { return data_; }

private:
    static std::vector<OrlundSearchResult> score(const std::vector<CachedSearchable>& data,
                                                 const std::string& query);

    std::shared_ptr<const std::vector<CachedSearchable>> data_;
    rx::SchedulerRef scheduler_;
    rx::PublishSubject<rx::Observable<std::string>> publishSubject_;
};

}  // namespace velmar
