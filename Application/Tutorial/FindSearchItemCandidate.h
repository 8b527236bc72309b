#pragma once

#include <optional>
#include <string>

#include "Application/Switcher/MixedList/MixedListData.h"
#include "Support/Rx/Observable.h"

namespace velmar {

// Which title the user shall look for: one title per list of the source (any when absent).
class FindSearchItemCandidate {
public:
    virtual ~FindSearchItemCandidate() = default;
    virtual rx::Observable<std::string> findSearchItemCandidate(
        std::optional<MixedListData::Source> source) const = 0;
};

}  // namespace velmar
