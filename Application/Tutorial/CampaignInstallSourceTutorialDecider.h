/*
 * Maps the install source single to a starter name, so the name is delivered when the getter
 * delivers its source, and no answer is cached between calls.
 */
#pragma once

#include <memory>

#include "Application/Tutorial/DecidesTutorial.h"
#include "Application/Tutorial/GetsCampaignInstallSource.h"

namespace velmar {

// "commandTabTutorialStarter" for a download of the command-tab campaign, else "defaultTutorialStarter".
class CampaignInstallSourceTutorialDecider final : public DecidesTutorial {
public:
    explicit CampaignInstallSourceTutorialDecider(
        std::shared_ptr<GetsCampaignInstallSource> getsCampaignInstallSource)
        : getsCampaignInstallSource(std::move(getsCampaignInstallSource)) {}

    rx::Single<std::string> decideTutorialStarterName() override {
        return getsCampaignInstallSource->getCampaignInstallSource().map(
            [](const std::optional<CampaignInstallSource>& source) -> std::string {
                // The optional itself is compared: an empty one is unequal to commandTab, so a
                // download without a source falls to "defaultTutorialStarter" with no check of its
                // own.
                return source == CampaignInstallSource::commandTab ? "commandTabTutorialStarter"
                                                                   : "defaultTutorialStarter";
            });
    }

    const std::shared_ptr<GetsCampaignInstallSource> getsCampaignInstallSource;
};

}  // namespace velmar
