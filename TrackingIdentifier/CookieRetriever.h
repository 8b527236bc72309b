#pragma once

#include <string>

#include "Support/Rx/Observable.h"

namespace parvane {

// Reads the values of the cookies with a given domain, name and path.
class CookieRetriever {
public:
    virtual ~CookieRetriever() = default;

    // A new observable on each call; the reading happens on subscription.
    virtual rx::Observable<std::string> getCookieValues(const std::string& domain,
                                                        const std::string& name,
                                                        const std::string& path) = 0;
};

}  // namespace parvane
