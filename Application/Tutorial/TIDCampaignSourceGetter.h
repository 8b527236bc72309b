#pragma once

#include <memory>

#include "Application/Tutorial/GetsCampaignInstallSource.h"
#include "TrackingIdentifier/GetsTID.h"

namespace velmar {

// The campaign "cmdtab" of the download is the command-tab install source; any other campaign, none,
// or a failed lookup is no source.
class TIDCampaignSourceGetter final : public GetsCampaignInstallSource {
public:
    explicit TIDCampaignSourceGetter(std::shared_ptr<parvane::GetsTID> getsTID)
        : getsTID(std::move(getsTID)) {}

    rx::Single<std::optional<CampaignInstallSource>> getCampaignInstallSource() override {
        return getsTID->getTID()
            .map([](const parvane::TIDData& data) -> std::optional<CampaignInstallSource> {
                if (data.campaign == "cmdtab") {
                    return CampaignInstallSource::commandTab;
                }
                return std::nullopt;
            })
            .catchErrorJustReturn(std::nullopt);
    }

    const std::shared_ptr<parvane::GetsTID> getsTID;
};

}  // namespace velmar
