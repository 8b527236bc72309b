#pragma once

#include "TrackingIdentifier/CookieRetriever.h"

namespace parvane {

// Reads the shared cookie storage of the group container "Cookies". On subscription, on the
// subscribing thread, it emits the value of every cookie whose domain, name and path equal the
// arguments (each compared exactly, under canonical equivalence: ".example.com" is not
// "example.com"), in the storage's order, then completes. It never fails.
class SharedStorageCookieRetriever final : public CookieRetriever {
public:
    rx::Observable<std::string> getCookieValues(const std::string& domain,
                                                const std::string& name,
                                                const std::string& path) override;
};

}  // namespace parvane
