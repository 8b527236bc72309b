#pragma once

#include <memory>
#include <optional>

#include "Application/About/AboutViewControllerRetriever.h"
#include "Application/Preferences/AppearanceViewControllerRetriever.h"
#include "Application/Util/FeedbackDisplayer.h"
#include "Application/Util/StartupManager.h"
#include "Frameworks/Analytics/AnalyticsEventTracker.h"
#include "Frameworks/Hotkey/Recorder/HotkeyRecorderView.h"
#include "Frameworks/Hotkey/Recorder/HotkeyRecorderViewInjector.h"
#include "Platform/UI/Controls/Button.h"
#include "Platform/UI/Resources/Outlet.h"
#include "Platform/UI/Views/TabViewItem.h"
#include "Platform/UI/Windows/ViewController.h"
#include "Support/Rx/DisposeBag.h"
#include "Support/Rx/PublishSubject.h"

namespace velmar {

// The content of the preferences window: the About, Appearance and Advanced tabs. Advanced holds
// the recorders of the cycle hotkey and of its reverse, the start-at-login checkbox (read afresh
// from the login items every time the view appears) and, while start at login is off, a request
// for feedback. Turning start at login on or off and asking to give feedback are analytics events.
// Main thread.
class PreferencesViewController final : public platform::ui::ViewController {
public:
    static constexpr const char* nibName = "PreferencesViewController";
    // The stored hotkey the two recorders edit: itself, and its reverse-cycle child.
    static constexpr const char* cycleHotkeyName = "nextCycle";

    PreferencesViewController(
        std::shared_ptr<StartupManager> startupManager,
        std::shared_ptr<AboutViewControllerRetriever> aboutViewControllerRetriever,
        std::shared_ptr<AppearanceViewControllerRetriever> appearanceViewControllerRetriever,
        std::shared_ptr<hotkey::HotkeyRecorderViewInjector> hotkeyRecorderViewInjector,
        std::shared_ptr<FeedbackDisplayer> feedbackDisplayer,
        std::shared_ptr<analytics::AnalyticsEventTracker> analyticsEventTracker);
    // Made only in code.
    explicit PreferencesViewController(const platform::ui::Coder& coder);

    void viewDidLoad() override;
    void viewDidAppear() override;

    void startAtLoginCheckboxAction(const std::shared_ptr<platform::ui::Object>& sender);
    void startAtLoginDisabledFeedbackAction(const std::shared_ptr<platform::ui::Object>& sender);

    // A click on an empty part of the window takes the focus, and so ends a recording in progress.
    bool acceptsFirstResponder() const override { return true; }
    void mouseDown(const platform::ui::Event& event) override;

    platform::ui::Outlet<platform::ui::TabViewItem> aboutTabViewItem{this, "aboutTabViewItem"};
    platform::ui::Outlet<platform::ui::TabViewItem> appearanceTabViewItem{this, "appearanceTabViewItem"};
    platform::ui::Outlet<platform::ui::TabViewItem> advancedTabViewItem{this, "advancedTabViewItem"};
    platform::ui::Outlet<hotkey::HotkeyRecorderView> hotkeyRecorderView{this, "hotkeyRecorderView"};
    platform::ui::Outlet<hotkey::HotkeyRecorderView> previousHotkeyRecorderView{this,
                                                                                "previousHotkeyRecorderView"};
    platform::ui::Outlet<platform::ui::Button> startAtLoginCheckbox{this, "startAtLoginCheckbox"};
    platform::ui::Outlet<platform::ui::View> startAtLoginDisabledFeedbackRequestView{
        this, "startAtLoginDisabledFeedbackRequestView"};

private:
    std::shared_ptr<StartupManager> startupManager_;
    std::shared_ptr<AboutViewControllerRetriever> aboutViewControllerRetriever_;
    std::shared_ptr<AppearanceViewControllerRetriever> appearanceViewControllerRetriever_;
    std::shared_ptr<hotkey::HotkeyRecorderViewInjector> hotkeyRecorderViewInjector_;
    std::shared_ptr<FeedbackDisplayer> feedbackDisplayer_;
    std::shared_ptr<analytics::AnalyticsEventTracker> analyticsEventTracker_;
    rx::PublishSubject<bool> startAtLoginEnabledSubject_;
    rx::DisposeBag disposeBag_;
};

}  // namespace velmar
