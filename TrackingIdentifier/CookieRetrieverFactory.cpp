/*
 * Builds the retriever behind the CookieRetriever interface, so callers do not depend on the
 * composite or on which sources it holds.
 */
#include "TrackingIdentifier/CookieRetrieverFactory.h"

#include "TrackingIdentifier/CompositeCookieRetriever.h"
#include "TrackingIdentifier/SharedStorageCookieRetriever.h"

namespace parvane {

std::shared_ptr<CookieRetriever> CookieRetrieverFactory::create() {
    return std::make_shared<CompositeCookieRetriever>(
        std::vector<std::shared_ptr<CookieRetriever>>{std::make_shared<SharedStorageCookieRetriever>()});
}

}  // namespace parvane
