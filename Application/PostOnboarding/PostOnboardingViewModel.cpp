#include "Application/PostOnboarding/PostOnboardingViewModel.h"

#include "Application/PostOnboarding/ContentsOfResource.h"
#include "Application/PostOnboarding/InstallChoice.h"

namespace velmar {

PostOnboardingViewModel::PostOnboardingViewModel(
    std::shared_ptr<logging::Logger> log,
    std::shared_ptr<ChecksIfApplicationInstalled> checksIfApplicationInstalled,
    std::shared_ptr<InstallsApplication> installsApplication,
    std::shared_ptr<StartupManager> startupManager,
    std::shared_ptr<analytics::AnalyticsEventTracker> analyticsEventTracker)
    : log_(std::move(log)),
      checksIfApplicationInstalled_(std::move(checksIfApplicationInstalled)),
      installsApplication_(std::move(installsApplication)),
      startupManager_(std::move(startupManager)),
      analyticsEventTracker_(std::move(analyticsEventTracker)) {}

bool PostOnboardingViewModel::isApplicationInstalled() {
    if (!isApplicationInstalled_) {
        isApplicationInstalled_ = checksIfApplicationInstalled_->isInstalled();
        log_->debug(
            [&] {
                return std::string("isApplicationInstalled=") + (*isApplicationInstalled_ ? "true" : "false");
            },
            "isApplicationInstalled");
    }
    return *isApplicationInstalled_;
}

rx::Driver<std::string> PostOnboardingViewModel::mainText() {
    const char* page = isApplicationInstalled() ? "PostOnboardingInstalled" : "PostOnboardingNotInstalled";
    auto text = contentsOfResource(page, ".html", applicationLibraryBundle());
    return rx::Driver<std::string>::just(text ? *text : std::string(fallbackText));
}

void PostOnboardingViewModel::bind(const EventProvider& eventProvider) {
    rx::DisposeBag bag;
    eventProvider.installAndStartAtLoginChecked
        .subscribe([this](bool checked) { installAndStartAtLoginCheckedVar = checked; })
        .disposed(bag);
    eventProvider.startAtLoginChecked.subscribe([this](bool checked) { startAtLoginCheckedVar = checked; })
        .disposed(bag);
    eventProvider.startButtonPressed
        .subscribe([this](const rx::Unit&) {
            InstallChoice::apply({log_, installsApplication_, startupManager_, analyticsEventTracker_},
                                 installAndStartAtLoginCheckedVar, startAtLoginCheckedVar);
            completeSubject.onNext(rx::Unit{});
        })
        .disposed(bag);
    disposeBag_.reset();
    disposeBag_.emplace(std::move(bag));
}

}  // namespace velmar
