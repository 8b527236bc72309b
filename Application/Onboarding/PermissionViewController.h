/*
 * Lets a permission poll live just as long as a page is visible, and lets such pages be made
 * repeatedly from one set of services. The page shares ownership of its services and keeps the
 * running subscription in an optional, which viewDidAppear fills and viewWillDisappear disposes.
 * The factory holds the same four services and copies them into each page it makes.
 */
#pragma once

#include <memory>
#include <optional>

#include "Application/Onboarding/AccessibilitySettingsOpener.h"
#include "Application/Onboarding/OnboardingWindowMover.h"
#include "Application/Onboarding/PageCompletedListener.h"
#include "Application/Util/TimedPermissionChecker.h"
#include "Platform/UI/Windows/ViewController.h"
#include "Support/Rx/Disposable.h"

namespace velmar {

// The onboarding's first page: while it is on screen it polls the accessibility permission (at once,
// then every second) and tells its listener, once, as soon as the permission is granted. Its button
// opens the accessibility settings and moves the window out of their way.
class PermissionViewController final : public platform::ui::ViewController {
public:
    // The key under which the view's builder is registered and looked up; both sides use this
    // constant, so they cannot drift apart.
    static constexpr const char* nibName = "PermissionViewController";

    // The checker is used without a null check on appearing, and the completion listener when the
    // permission is granted, so a page that is shown needs both.
    PermissionViewController(std::shared_ptr<TimedPermissionChecker> timedPermissionChecker,
                             std::shared_ptr<AccessibilitySettingsOpener> accessibilitySettingsOpener,
                             std::shared_ptr<PageCompletedListener> pageCompletedListener,
                             std::shared_ptr<OnboardingWindowMover> onboardingWindowMover);
    // Made only in code.
    explicit PermissionViewController(const platform::ui::Coder& coder);

    void viewDidAppear() override;
    void viewWillDisappear() override;
    void onAccessibilitySettingsClick(const std::shared_ptr<platform::ui::Object>& sender);

    // Empty until the page first appears. It keeps its value after the page disappears, so a value
    // here does not mean that the poll is still running. The reference is good only while the page
    // lives.
    const std::optional<rx::Disposable>& timedPermissionCheckerDisposable() const {
        return timedPermissionCheckerDisposable_;
    }

private:
    std::shared_ptr<TimedPermissionChecker> timedPermissionChecker_;
    std::shared_ptr<AccessibilitySettingsOpener> accessibilitySettingsOpener_;
    std::shared_ptr<PageCompletedListener> pageCompletedListener_;
    std::shared_ptr<OnboardingWindowMover> onboardingWindowMover_;
    // Replaced at each appearance, after the previous one has been disposed.
    std::optional<rx::Disposable> timedPermissionCheckerDisposable_;
};

// Makes the permission page with the onboarding's services.
class PermissionViewControllerFactory final {
public:
    // Parameters and members share their names: inside each std::move the name means the
    // parameter, outside it the member.
    PermissionViewControllerFactory(std::shared_ptr<TimedPermissionChecker> timedPermissionChecker,
                                    std::shared_ptr<AccessibilitySettingsOpener> accessibilitySettingsOpener,
                                    std::shared_ptr<PageCompletedListener> pageCompletedListener,
                                    std::shared_ptr<OnboardingWindowMover> onboardingWindowMover)
        : timedPermissionChecker(std::move(timedPermissionChecker)),
          accessibilitySettingsOpener(std::move(accessibilitySettingsOpener)),
          pageCompletedListener(std::move(pageCompletedListener)),
          onboardingWindowMover(std::move(onboardingWindowMover)) {}

    // Copies the pointers instead of moving them, so it can be called again; each call gives a new
    // page, and all those pages share one checker. The page must be held by a shared_ptr because
    // viewDidAppear takes a weak pointer to itself.
    std::shared_ptr<PermissionViewController> make() const {
        return std::make_shared<PermissionViewController>(timedPermissionChecker, accessibilitySettingsOpener,
                                                          pageCompletedListener, onboardingWindowMover);
    }

    // The const fixes which services the factory uses, while the services themselves can still
    // change state.
    const std::shared_ptr<TimedPermissionChecker> timedPermissionChecker;
    const std::shared_ptr<AccessibilitySettingsOpener> accessibilitySettingsOpener;
    const std::shared_ptr<PageCompletedListener> pageCompletedListener;
    const std::shared_ptr<OnboardingWindowMover> onboardingWindowMover;
};

}  // namespace velmar
