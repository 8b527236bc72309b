/*
 * Turns published switcher lists into target titles: lists() supplies the stream,
 * findSearchItemCandidate() filters it by source, and pickCandidateTitle() draws one title from
 * each list that passes.
 */
#include "Application/Tutorial/MixedListDataCandidateFinder.h"

#include <random>

#include "Application/Switcher/MixedList/TabMixedListDataItem.h"

namespace velmar {

namespace {

// Needs a count of at least 1, since 0 - 1 would wrap around; callers check for emptiness first.
// The generator is per thread, so draws need no lock.
std::size_t uniformIndex(std::size_t count) {
    static thread_local std::mt19937_64 generator{std::random_device{}()};
    return std::uniform_int_distribution<std::size_t>(0, count - 1)(generator);
}

}  // namespace

MixedListDataCandidateFinder::MixedListDataCandidateFinder(rx::Observable<MixedListData> mixedListData,
                                                           PicksIndex picksIndex)
    : mixedListData(std::move(mixedListData)),
      picksIndex(picksIndex ? std::move(picksIndex) : uniformIndex) {}

rx::Observable<MixedListData> MixedListDataCandidateFinder::lists(
    std::shared_ptr<DiscoverableDataSubject> discoverableDataSubject) {
    return rx::Observable<rx::Single<MixedListData>>::deferred(
               [discoverableDataSubject] { return discoverableDataSubject->subject().asObservable(); })
        .flatMap([](const rx::Single<MixedListData>& single) { return single.asObservable(); });
}

rx::Observable<std::string> MixedListDataCandidateFinder::findSearchItemCandidate(
    std::optional<MixedListData::Source> source) const {
    // The stream works on a copy of the finder, so it stays valid after this object is gone.
    auto finder = *this;
    return mixedListData
        .filter([source](const MixedListData& data) { return !source || data.source == *source; })
        .map([finder](const MixedListData& data) { return finder.pickCandidateTitle(data.data); });
}

std::string MixedListDataCandidateFinder::pickCandidateTitle(const MixedListDataItems& from) const {
    // For W1, A, W2, B, W3 with A and B as tabs, `tabs` is A, B and the index is drawn from 0 to
    // 1, so no window can win.
    MixedListDataItems tabs;
    for (const auto& item : from) {
        if (std::dynamic_pointer_cast<const TabMixedListDataItem>(item)) {
            tabs.push_back(item);
        }
    }
    if (!tabs.empty()) {
        return tabs[picksIndex(tabs.size())]->title();
    }
    if (!from.empty()) {
        return from[picksIndex(from.size())]->title();
    }
    return "Safari";
}

}  // namespace velmar
