/*
 * Composes the program and runs its start-up. The constructor only creates the assemblies; the
 * root assembler is built from them when assembler() is first called, and the start-up services
 * are resolved from it. Launching drives those services in a fixed sequence, branches into window
 * tracking or onboarding, sets up the status item and lastly acts on the command line. The
 * destructor tears the container down if one was built.
 */
#include "Application/AppDelegate.h"

#include <algorithm>

#include "Application/Installer/InstallChoiceAnalyticsEvent.h"
#include "Application/Onboarding/OnboardingWindowOpener.h"
#include "Application/StatusMenu.h"
#include "Application/Util/FirstLaunchTracker.h"
#include "Application/Util/Initiator.h"
#include "Application/Util/StartupManager.h"
#include "Application/Util/WindowTrackerStarter.h"
#include "Frameworks/Analytics/AnalyticsEventTracker.h"
#include "Frameworks/Analytics/Events/ApplicationStartedEvent.h"
#include "Frameworks/Analytics/Events/OnboardingStartedAnalyticsEvent.h"
#include "Frameworks/Hotkey/ComHestovarVelmarHotkeyClientAssembly.h"
#include "Frameworks/Hotkey/ComHestovarVelmarHotkeyServerAssembly.h"
#include "Frameworks/Hotkey/Start/AllEventsDispatcher.h"
#include "Frameworks/Hotkey/Start/EventClientReceiverStarter.h"
#include "Frameworks/Hotkey/Start/EventReceiverStarter.h"
#include "Frameworks/Hotkey/Start/HotkeyStartRecordListener.h"
#include "Frameworks/Preferences/ComHestovarVelmarPreferencesAssembly.h"
#include "Platform/Accessibility/Accessibility.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/UI/Controls/StatusBar.h"
#include "Platform/UI/Controls/StatusItem.h"
#include "Platform/UI/Images/Image.h"
#include "Platform/UI/Windows/ProcessInfo.h"

namespace velmar {

AppDelegate::AppDelegate(std::vector<std::shared_ptr<di::Assembly>> targetAssemblies,
                         ApplicationAssembly::Settings settings)
    : hotkeyHostAssembly_(std::make_shared<hotkey::ComHestovarVelmarHotkeyServerAssembly>()),
      hotkeyClientAssembly_(std::make_shared<hotkey::ComHestovarVelmarHotkeyClientAssembly>()),
      preferencesAssembly_(std::make_shared<preferences::ComHestovarVelmarPreferencesAssembly>()),
      applicationAssembly_(std::make_shared<ApplicationAssembly>(std::move(settings))),
      targetAssemblies_(std::move(targetAssemblies)) {}

AppDelegate::~AppDelegate() {
    // The composition's long-lived services hold one another and the containers of its tree (the
    // window-tracker starter and the window openers keep the container they build on and the child
    // they built; a child keeps its parent), so it would outlive its only owner: end it first.
    if (assembler_) {
        // The member is tested directly because calling assembler() here could build a whole
        // composition just to end it.
        assembler_->container()->tearDown();
    }
}

di::Assembler& AppDelegate::assembler() {
    if (!assembler_) {
        std::vector<std::shared_ptr<di::Assembly>> assemblies;
        // The 4 covers the fixed assemblies pushed below: two target assemblies reserve room for
        // 6, so nothing is reallocated. Raise it when adding another one.
        assemblies.reserve(targetAssemblies_.size() + 4);
        assemblies.insert(assemblies.end(), targetAssemblies_.begin(), targetAssemblies_.end());
        assemblies.push_back(applicationAssembly_);
        assemblies.push_back(hotkeyHostAssembly_);
        assemblies.push_back(hotkeyClientAssembly_);
        assemblies.push_back(preferencesAssembly_);
        assembler_ = std::make_unique<di::Assembler>(std::move(assemblies));
    }
    return *assembler_;
}

void AppDelegate::applicationDidFinishLaunching() {
    auto& resolver = assembler().resolver();
    resolver.resolve<Initiator>()->initiate();
    auto firstLaunchTracker = resolver.resolve<FirstLaunchTracker>();
    // The launch is tracked before the tracker is asked about it, and the same object is asked
    // later. With UserDefaultsFirstLaunchTracker, a fresh object made after this call would find
    // the flag stored and answer false even on a first launch.
    firstLaunchTracker->trackLaunch();
    resolver.resolve<analytics::AnalyticsEventTracker>()->track(
        std::make_shared<analytics::ApplicationStartedEvent>());
    resolver.resolve<hotkey::HotkeyStartRecordListener>()->start();
    resolver.resolve<hotkey::EventReceiverStarter>()->start();
    resolver.resolve<hotkey::EventClientReceiverStarter>()->start();
    resolver.resolve<hotkey::AllEventsDispatcher>()->dispatchAll();

    bool trusted = platform::ax::isProcessTrusted();
    // Permission is tested first, so without it the tracker is not asked here. A first launch goes
    // to onboarding even when permission is already granted.
    if (trusted && !firstLaunchTracker->isFirstLaunch()) {
        resolver.resolve<WindowTrackerStarter>()->start();
    } else {
        resolver.resolve<OnboardingWindowOpener>()->open();
        // The event carries the first-launch answer because both kinds of launch arrive here: true
        // for a first launch, false for a later one without permission.
        resolver.resolve<analytics::AnalyticsEventTracker>()->track(
            std::make_shared<analytics::OnboardingStartedAnalyticsEvent>(
                firstLaunchTracker->isFirstLaunch()));
    }

    setUpStatusItem();

    auto arguments = platform::ui::ProcessInfo::arguments();
    // Arguments are compared whole and with case, so "-enableStartAtLogin=YES" does not count as
    // the flag. Position does not matter.
    auto has = [&](const char* flag) {
        return std::find(arguments.begin(), arguments.end(), flag) != arguments.end();
    };
    // This return ends the method for an ordinary launch, so a step added below it would run only
    // when the flag is given.
    if (!has(enableStartAtLoginArgument)) {
        return;
    }
    resolver.resolve<StartupManager>()->setStartAtLogin(true);
    if (has(postInstallArgument)) {
        auto tracker = resolver.resolve<analytics::AnalyticsEventTracker>();
        tracker->track(
            std::make_shared<InstallChoiceAnalyticsEvent>(InstallChoiceAnalyticsEvent::Choice::startAtLogin));
        tracker->track(
            std::make_shared<InstallChoiceAnalyticsEvent>(InstallChoiceAnalyticsEvent::Choice::install));
    }
}

void AppDelegate::setUpStatusItem() {
    statusMenu_ = assembler().resolver().resolveOptional<StatusMenu>();
    // Each call asks the status bar for an item, and launching makes this call once; the tests
    // expect exactly one item in the bar.
    statusItem_ = platform::ui::StatusBar::system()->statusItem(platform::ui::variableStatusItemLength);
    statusItem_->setMenu(statusMenu_);
    statusItem_->setImage(platform::ui::Image::named("menubar", platform::Bundle::forLibrary("Application")));
    statusItem_->setHighlightMode(true);
}

}  // namespace velmar
