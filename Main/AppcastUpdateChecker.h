#pragma once

#include <memory>

#include "Application/Util/ChecksForUpdates.h"
#include "Frameworks/UpdateKit/AppcastUpdater.h"

namespace velmar {

// Hands an update check to the kit's updater, which shows its own answer.
class AppcastUpdateChecker final : public ChecksForUpdates {
public:
    explicit AppcastUpdateChecker(std::shared_ptr<updatekit::AppcastUpdater> appcastUpdater);

    void checkForUpdates() override;

    const std::shared_ptr<updatekit::AppcastUpdater>& appcastUpdater() const { return appcastUpdater_; }

private:
    std::shared_ptr<updatekit::AppcastUpdater> appcastUpdater_;
};

}  // namespace velmar
