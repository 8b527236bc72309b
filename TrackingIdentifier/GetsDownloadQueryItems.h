#pragma once

#include <vector>

#include "Platform/Foundation/URLComponents.h"
#include "Support/Rx/Single.h"

namespace parvane {

// Yields the query items of the URL the application was downloaded from, in their order in the URL.
class GetsDownloadQueryItems {
public:
    virtual ~GetsDownloadQueryItems() = default;

    virtual rx::Single<std::vector<platform::QueryItem>> getDownloadQueryItems() = 0;
};

}  // namespace parvane
