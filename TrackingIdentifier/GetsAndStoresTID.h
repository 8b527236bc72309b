#pragma once

#include "Support/Rx/Single.h"
#include "TrackingIdentifier/TIDData.h"

namespace parvane {

// Yields the tracking values, looking them up and storing them where they are not stored yet.
class GetsAndStoresTID {
public:
    virtual ~GetsAndStoresTID() = default;

    virtual rx::Single<TIDData> getAndStoreTID() = 0;
};

}  // namespace parvane
