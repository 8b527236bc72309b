/*
 * Offers a GetsAndStoresTID through the GetsTID interface by forwarding each call, keeping no
 * result of its own.
 */
#include "TrackingIdentifier/Parvane.h"

namespace parvane {

Parvane::Parvane(std::shared_ptr<GetsAndStoresTID> getsAndStoresTID)
    : getsAndStoresTID_(std::move(getsAndStoresTID)) {}

rx::Single<TIDData> Parvane::getTID() {
    return getsAndStoresTID_->getAndStoreTID();
}

}  // namespace parvane
