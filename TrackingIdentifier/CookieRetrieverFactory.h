#pragma once

#include <memory>

#include "TrackingIdentifier/CookieRetriever.h"

namespace parvane {

class CookieRetrieverFactory {
public:
    // A composite over one shared-storage retriever.
    static std::shared_ptr<CookieRetriever> create();
};

}  // namespace parvane
