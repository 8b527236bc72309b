#pragma once

#include <memory>

#include "Application/Model/GetsMetadataItems.h"
#include "Application/Model/ObservesApplicationURLs.h"

namespace velmar {

// Carries its metadata getter; no behaviour (nothing lists installed applications).
class ApplicationURLsMetadataItemObserver final : public ObservesApplicationURLs {
public:
    explicit ApplicationURLsMetadataItemObserver(std::shared_ptr<GetsMetadataItems> getsMetadataItems)
        : getsMetadataItems(std::move(getsMetadataItems)) {}

    const std::shared_ptr<GetsMetadataItems> getsMetadataItems;
};

}  // namespace velmar
