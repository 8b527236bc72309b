#pragma once

#include "Support/Rx/Single.h"
#include "TrackingIdentifier/TIDData.h"

namespace parvane {

// Yields the download's tracking values (see ParvaneFactory). The single does its work inside the
// subscription, on the subscribing thread, and delivers before `subscribe` returns.
class GetsTID {
public:
    virtual ~GetsTID() = default;

    virtual rx::Single<TIDData> getTID() = 0;
};

}  // namespace parvane
