#pragma once

#include <memory>

#include "AnalyticsAdapter/WendrelInitiator.h"
#include "Application/Util/Initiator.h"
#include "Frameworks/Lorvex/LorvexInitiator.h"
#include "Frameworks/UpdateKit/AppcastUpdater.h"
#include "Frameworks/UpdateKit/UpdateKit.h"

namespace velmar {

// Starts the outside services at launch, in a fixed order: the usage-analytics adapter's client,
// then Lorvex, then the update kit's usage report, last the kit's issue reporter with unhandled
// issues reported. The updater is only held: resolving this initiator at launch is what makes the
// one shared updater exist from then on.
class StartupInitiator final : public Initiator {
public:
    StartupInitiator(std::shared_ptr<wendrel::WendrelInitiator> wendrelInitiator,
                     std::shared_ptr<lorvex::LorvexInitiator> lorvexInitiator,
                     std::shared_ptr<updatekit::AppcastUpdater> appcastUpdater,
                     updatekit::UpdateKit& kit = updatekit::UpdateKit::shared());

    void initiate() override;

    const std::shared_ptr<wendrel::WendrelInitiator>& wendrelInitiator() const { return wendrelInitiator_; }
    const std::shared_ptr<lorvex::LorvexInitiator>& lorvexInitiator() const { return lorvexInitiator_; }
    const std::shared_ptr<updatekit::AppcastUpdater>& appcastUpdater() const { return appcastUpdater_; }

private:
    std::shared_ptr<wendrel::WendrelInitiator> wendrelInitiator_;
    std::shared_ptr<lorvex::LorvexInitiator> lorvexInitiator_;
    std::shared_ptr<updatekit::AppcastUpdater> appcastUpdater_;
    updatekit::UpdateKit& kit_;
};

}  // namespace velmar
