#pragma once

#include <memory>
#include <vector>

#include "TrackingIdentifier/CookieRetriever.h"

namespace parvane {

// Asks every member, in order, and merges what they emit; completes when every member has
// completed (at once, without values, when there is none).
class CompositeCookieRetriever final : public CookieRetriever {
public:
    explicit CompositeCookieRetriever(std::vector<std::shared_ptr<CookieRetriever>> cookieRetrievers);

    rx::Observable<std::string> getCookieValues(const std::string& domain,
                                                const std::string& name,
                                                const std::string& path) override;

private:
    std::vector<std::shared_ptr<CookieRetriever>> cookieRetrievers_;
};

}  // namespace parvane
