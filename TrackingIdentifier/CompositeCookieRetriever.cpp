/*
 * Asks each member for an observable with the same domain, name and path, then merges the list
 * into one stream.
 */
#include "TrackingIdentifier/CompositeCookieRetriever.h"

namespace parvane {

CompositeCookieRetriever::CompositeCookieRetriever(
    std::vector<std::shared_ptr<CookieRetriever>> cookieRetrievers)
    : cookieRetrievers_(std::move(cookieRetrievers)) {}

rx::Observable<std::string> CompositeCookieRetriever::getCookieValues(const std::string& domain,
                                                                      const std::string& name,
                                                                      const std::string& path) {
    std::vector<rx::Observable<std::string>> sources;
    sources.reserve(cookieRetrievers_.size());
    for (const auto& retriever : cookieRetrievers_) {
        // Members are called now, while their reading waits for subscription. A null member would
        // be dereferenced here, so the list must hold none.
        sources.push_back(retriever->getCookieValues(domain, name, path));
    }
    return rx::mergeAll(std::move(sources));
}

}  // namespace parvane
