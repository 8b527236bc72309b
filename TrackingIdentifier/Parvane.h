#pragma once

#include <memory>

#include "TrackingIdentifier/GetsAndStoresTID.h"
#include "TrackingIdentifier/GetsTID.h"

namespace parvane {

// The library's `GetsTID`, as ParvaneFactory makes it.
class Parvane final : public GetsTID {
public:
    explicit Parvane(std::shared_ptr<GetsAndStoresTID> getsAndStoresTID);

    rx::Single<TIDData> getTID() override;

private:
    std::shared_ptr<GetsAndStoresTID> getsAndStoresTID_;
};

}  // namespace parvane
