/*
 * Wires the lookup chain from the inside out: the quarantine getter and the preferences persister
 * go into the getter-and-storer, and Parvane presents that as a GetsTID. A new set of objects is
 * made on each call.
 */
#include "TrackingIdentifier/ParvaneFactory.h"

#include "TrackingIdentifier/CFPreferencesTIDPersister.h"
#include "TrackingIdentifier/Parvane.h"
#include "TrackingIdentifier/QuarantineQueryItemsGetter.h"
#include "TrackingIdentifier/QueryTIDGetterAndStorer.h"

namespace parvane {

std::shared_ptr<GetsTID> ParvaneFactory::create(const std::string& /*forDomain*/,
                                                const std::string& applicationID,
                                                std::shared_ptr<logging::Logger> logger) {
    auto getsDownloadQueryItems = std::make_shared<QuarantineQueryItemsGetter>();
    // No store is passed, so the persister uses the shared preferences store, which separate
    // chains therefore have in common.
    auto persistsTID = std::make_shared<CFPreferencesTIDPersister>(applicationID);
    auto getsAndStoresTID =
        std::make_shared<QueryTIDGetterAndStorer>(getsDownloadQueryItems, persistsTID, std::move(logger));
    return std::make_shared<Parvane>(getsAndStoresTID);
}

}  // namespace parvane
