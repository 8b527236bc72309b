#pragma once

#include <memory>
#include <string>

#include "Application/PostOnboarding/InstallChoiceModel.h"
#include "Application/Tutorial/BaseTutorialStage.h"
#include "Application/Tutorial/Stages/GetsEndOfTutorialHTML.h"

namespace velmar {

// The last stage of a completed or abandoned tutorial: its page offers the install choice of the
// post-onboarding window, applied on each press of the start button, after which `completeSubject`
// tells the page to close the tutorial window. No stage follows it and it cannot be abandoned.
class EndOfTutorialStage final : public BaseTutorialStage, public InstallChoiceModel {
public:
    static constexpr const char* fallbackText = "Well done! You just learned to use Velmar.";

    using EventProvider = InstallChoiceModel::EventProvider;

    EndOfTutorialStage(std::shared_ptr<logging::Logger> log,
                       std::shared_ptr<ChecksIfApplicationInstalled> checksIfApplicationInstalled,
                       std::shared_ptr<InstallsApplication> installsApplication,
                       std::shared_ptr<StartupManager> startupManager,
                       std::shared_ptr<analytics::AnalyticsEventTracker> analyticsEventTracker,
                       bool isTutorialComplete,
                       std::shared_ptr<GetsEndOfTutorialHTML> getsEndOfTutorialHTML)
        : InstallChoiceModel(std::move(log), std::move(checksIfApplicationInstalled), std::move(installsApplication),
                             std::move(startupManager), std::move(analyticsEventTracker)),
          isTutorialComplete(isTutorialComplete),
          getsEndOfTutorialHTML(std::move(getsEndOfTutorialHTML)) {}

    std::string analyticsName() const override {
        return isTutorialComplete ? "start_tutorial_stage_end" : "start_tutorial_stage_abandon";
    }
    bool isAbandonable() const override { return false; }

    const bool isTutorialComplete;
    const std::shared_ptr<GetsEndOfTutorialHTML> getsEndOfTutorialHTML;
};

// Makes end stages of one kind (completed or abandoned); every call a new stage.
struct EndOfTutorialStageFactory {
    std::shared_ptr<logging::Logger> log;
    std::shared_ptr<ChecksIfApplicationInstalled> checksIfApplicationInstalled;
    std::shared_ptr<InstallsApplication> installsApplication;
    std::shared_ptr<StartupManager> startupManager;
    std::shared_ptr<analytics::AnalyticsEventTracker> analyticsEventTracker;
    bool isTutorialComplete = true;
    std::shared_ptr<GetsEndOfTutorialHTML> getsEndOfTutorialHTML;

    static constexpr const char* completeStageFactoryName = "completeStageFactory";
    static constexpr const char* abandonStageFactoryName = "abandonStageFactory";

    std::shared_ptr<EndOfTutorialStage> create() const {
        return std::make_shared<EndOfTutorialStage>(log, checksIfApplicationInstalled, installsApplication,
                                                    startupManager, analyticsEventTracker, isTutorialComplete,
                                                    getsEndOfTutorialHTML);
    }
};

}  // namespace velmar
