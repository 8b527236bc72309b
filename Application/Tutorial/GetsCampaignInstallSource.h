#pragma once

#include <optional>

#include "Application/Tutorial/CampaignInstallSource.h"
#include "Support/Rx/Single.h"

namespace velmar {

// The install source named by the download's campaign; none when the campaign names none. Never fails.
class GetsCampaignInstallSource {
public:
    virtual ~GetsCampaignInstallSource() = default;
    virtual rx::Single<std::optional<CampaignInstallSource>> getCampaignInstallSource() = 0;
};

}  // namespace velmar
