#pragma once

#include <memory>
#include <string>

#include "Application/PostOnboarding/InstallChoiceModel.h"
#include "Support/Rx/Driver.h"

namespace velmar {

// The post-onboarding window's model: its page ("PostOnboardingInstalled" or
// "PostOnboardingNotInstalled", else "Start Velmar when you log in?") and the install choice of its
// two checkboxes and start button.
class PostOnboardingViewModel final : public InstallChoiceModel {
public:
    static constexpr const char* fallbackText = "Start Velmar when you log in?";

    using EventProvider = InstallChoiceModel::EventProvider;

    PostOnboardingViewModel(std::shared_ptr<logging::Logger> log,
                            std::shared_ptr<ChecksIfApplicationInstalled> checksIfApplicationInstalled,
                            std::shared_ptr<InstallsApplication> installsApplication,
                            std::shared_ptr<StartupManager> startupManager,
                            std::shared_ptr<analytics::AnalyticsEventTracker> analyticsEventTracker)
        : InstallChoiceModel(std::move(log), std::move(checksIfApplicationInstalled), std::move(installsApplication),
                             std::move(startupManager), std::move(analyticsEventTracker)) {}

    rx::Driver<std::string> mainText();
};

}  // namespace velmar
