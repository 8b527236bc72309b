/*
 * Turns the page's control streams into one applied choice: the checkbox streams only update two
 * stored flags, and a press of the start button reads them, applies the choice and then signals
 * completion.
 */
#include "Application/PostOnboarding/InstallChoiceModel.h"

#include <string>

#include "Application/PostOnboarding/InstallChoice.h"

namespace velmar {

InstallChoiceModel::InstallChoiceModel(std::shared_ptr<logging::Logger> log,
                                       std::shared_ptr<ChecksIfApplicationInstalled> checksIfApplicationInstalled,
                                       std::shared_ptr<InstallsApplication> installsApplication,
                                       std::shared_ptr<StartupManager> startupManager,
                                       std::shared_ptr<analytics::AnalyticsEventTracker> analyticsEventTracker)
    : log(std::move(log)),
      checksIfApplicationInstalled(std::move(checksIfApplicationInstalled)),
      installsApplication(std::move(installsApplication)),
      startupManager(std::move(startupManager)),
      analyticsEventTracker(std::move(analyticsEventTracker)) {}

bool InstallChoiceModel::isApplicationInstalled() {
    // The answer is kept for the model's life, so an application moved after the first call is
    // still reported as it was found then. The log line is written on that first call only.
    if (!isApplicationInstalled_) {
        isApplicationInstalled_ = checksIfApplicationInstalled->isInstalled();
        log->debug(
            [&] {
                return std::string("isApplicationInstalled=") + (*isApplicationInstalled_ ? "true" : "false");
            },
            "isApplicationInstalled");
    }
    return *isApplicationInstalled_;
}

// The handlers capture `this` directly, so they must not outlive the model. `disposeBag_` is the
// last member and so is destroyed first, while the flags and the subject that the handlers use
// still exist.
void InstallChoiceModel::bind(const EventProvider& eventProvider) {
    rx::DisposeBag bag;
    eventProvider.installAndStartAtLoginChecked
        .subscribe([this](bool checked) { installAndStartAtLoginCheckedVar = checked; })
        .disposed(bag);
    eventProvider.startAtLoginChecked.subscribe([this](bool checked) { startAtLoginCheckedVar = checked; })
        .disposed(bag);
    eventProvider.startButtonPressed
        .subscribe([this](const rx::Unit&) {
            InstallChoice::apply({log, installsApplication, startupManager, analyticsEventTracker},
                                 installAndStartAtLoginCheckedVar, startAtLoginCheckedVar);
            // Sent after apply() returns, so after a failed install the page is told to finish
            // only once the alert has been run.
            completeSubject.onNext(rx::unit);
        })
        .disposed(bag);
    // The new subscriptions were collected in a local bag, so the earlier ones are dropped only
    // after all three replacements exist.
    disposeBag_.reset();
    disposeBag_.emplace(std::move(bag));
}

}  // namespace velmar
