#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Application/Installer/ChecksIfApplicationInstalled.h"
#include "Application/Installer/InstallsApplication.h"
#include "Application/Tutorial/BaseTutorialStage.h"
#include "Application/Tutorial/Stages/GetsEndOfTutorialHTML.h"
#include "Application/Util/StartupManager.h"
#include "Frameworks/Analytics/AnalyticsEventTracker.h"
#include "Support/Logging/Logger.h"
#include "Support/Rx/DisposeBag.h"
#include "Support/Rx/Observable.h"
#include "Support/Rx/PublishSubject.h"
#include "Support/Rx/Unit.h"

namespace velmar {

// The last stage of a completed or abandoned tutorial: its page offers the install choice of the
// post-onboarding window, applied on each press of the start button, after which `completeSubject`
// tells the page to close the tutorial window. No stage follows it and it cannot be abandoned.
class EndOfTutorialStage final : public BaseTutorialStage {
public:
    static constexpr const char* fallbackText = "Well done! You just learned to use Velmar.";

    struct EventProvider {
        rx::Observable<bool> installAndStartAtLoginChecked;
        rx::Observable<bool> startAtLoginChecked;
        rx::Observable<rx::Unit> startButtonPressed;
    };

    EndOfTutorialStage(std::shared_ptr<logging::Logger> log,
                       std::shared_ptr<ChecksIfApplicationInstalled> checksIfApplicationInstalled,
                       std::shared_ptr<InstallsApplication> installsApplication,
                       std::shared_ptr<StartupManager> startupManager,
                       std::shared_ptr<analytics::AnalyticsEventTracker> analyticsEventTracker,
                       bool isTutorialComplete,
                       std::shared_ptr<GetsEndOfTutorialHTML> getsEndOfTutorialHTML);

    std::string analyticsName() const override {
        return isTutorialComplete ? "start_tutorial_stage_end" : "start_tutorial_stage_abandon";
    }
    bool isAbandonable() const override { return false; }

    bool isApplicationInstalled();
    void bind(const EventProvider& eventProvider);

    const std::shared_ptr<logging::Logger> log;
    const std::shared_ptr<ChecksIfApplicationInstalled> checksIfApplicationInstalled;
    const std::shared_ptr<InstallsApplication> installsApplication;
    const std::shared_ptr<StartupManager> startupManager;
    const std::shared_ptr<analytics::AnalyticsEventTracker> analyticsEventTracker;
    const bool isTutorialComplete;
    const std::shared_ptr<GetsEndOfTutorialHTML> getsEndOfTutorialHTML;

    bool installAndStartAtLoginCheckedVar = false;
    bool startAtLoginCheckedVar = false;
    rx::PublishSubject<rx::Unit> completeSubject;

private:
    std::optional<bool> isApplicationInstalled_;
    std::optional<rx::DisposeBag> disposeBag_;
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
