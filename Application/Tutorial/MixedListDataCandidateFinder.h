#pragma once

#include <functional>
#include <string>

#include "Application/Switcher/MixedList/DiscoverableDataSubject.h"
#include "Application/Tutorial/FindSearchItemCandidate.h"

namespace velmar {

// Draws the lesson's target title from each list of the requested source: a tab when the list has
// tabs, else any of its items, else "Safari". The index is uniform; the draw can be replaced.
struct MixedListDataCandidateFinder final : FindSearchItemCandidate {
    // A uniform index in [0, count).
    using PicksIndex = std::function<std::size_t(std::size_t count)>;

    explicit MixedListDataCandidateFinder(rx::Observable<MixedListData> mixedListData,
                                          PicksIndex picksIndex = {});

    // The switcher's lists as the tutorial reads them: the current subject of discoverable data,
    // taken when the stream is subscribed (a closed switcher's view model replaces the subject), each
    // published single flattened into its list.
    static rx::Observable<MixedListData> lists(
        std::shared_ptr<DiscoverableDataSubject> discoverableDataSubject);

    rx::Observable<std::string> findSearchItemCandidate(
        std::optional<MixedListData::Source> source) const override;
    std::string pickCandidateTitle(const MixedListDataItems& from) const;

    rx::Observable<MixedListData> mixedListData;
    PicksIndex picksIndex;
};

}  // namespace velmar
