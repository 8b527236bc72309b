#pragma once

#include <memory>

#include "Application/Onboarding/OnboardingResultListener.h"
#include "Application/Onboarding/OnboardingWindowMover.h"
#include "Platform/UI/Controls/Button.h"
#include "Platform/UI/Resources/Outlet.h"
#include "Platform/UI/Windows/ViewController.h"

namespace velmar {

// The onboarding's last page: the permission is granted and tracking runs. Its two buttons hand
// the fixed onboarding model (cycle on, the rest off) to the result listener, to take the tutorial
// or skip it; the five checkboxes are neither read nor set. Each time it shows, the window glides
// back to the centre.
class PermissionGrantedViewController final : public platform::ui::ViewController {
public:
    static constexpr const char* nibName = "PermissionGrantedViewController";
    static constexpr OnboardingPreferencesModel handedOnModel{true, false, false, false, false};

    PermissionGrantedViewController(std::shared_ptr<OnboardingResultListener> onboardingResultListener,
                                    std::shared_ptr<OnboardingWindowMover> onboardingWindowMover);
    // Made only in code.
    explicit PermissionGrantedViewController(const platform::ui::Coder& coder);

    void viewDidAppear() override;
    void onStartTutorialClick(const std::shared_ptr<platform::ui::Object>& sender);
    void onSkipTutorialClick(const std::shared_ptr<platform::ui::Object>& sender);

    platform::ui::Outlet<platform::ui::Button> cycleEnabledCheckbox{this, "cycleEnabledCheckbox"};
    platform::ui::Outlet<platform::ui::Button> searchEnabledCheckbox{this, "searchEnabledCheckbox"};
    platform::ui::Outlet<platform::ui::Button> oneShortcutRecorderEnabledCheckbox{
        this, "oneShortcutRecorderEnabledCheckbox"};
    platform::ui::Outlet<platform::ui::Button> tabsEnabledCheckbox{this, "tabsEnabledCheckbox"};
    platform::ui::Outlet<platform::ui::Button> applicationsEnabledCheckbox{this,
                                                                           "applicationsEnabledCheckbox"};

private:
    std::shared_ptr<OnboardingResultListener> onboardingResultListener_;
    std::shared_ptr<OnboardingWindowMover> onboardingWindowMover_;
};

// What the onboarding view controller makes the granted page from.
class PermissionGrantedViewControllerFactory final {
public:
    PermissionGrantedViewControllerFactory(std::shared_ptr<OnboardingResultListener> onboardingResultListener,
                                           std::shared_ptr<OnboardingWindowMover> onboardingWindowMover)
        : onboardingResultListener(std::move(onboardingResultListener)),
          onboardingWindowMover(std::move(onboardingWindowMover)) {}

    const std::shared_ptr<OnboardingResultListener> onboardingResultListener;
    const std::shared_ptr<OnboardingWindowMover> onboardingWindowMover;
};

}  // namespace velmar
