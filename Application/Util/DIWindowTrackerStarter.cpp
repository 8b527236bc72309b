/*
 * Both start() overloads take their parts from one container that the first use builds. The plain
 * one sets up tracking and hotkeys; the other registers the default hotkeys and opens what follows
 * the onboarding, without starting tracking. Subscriptions and opened follow-ups are stored in
 * members, since a bag ends its subscriptions when it is destroyed.
 */
#include "Application/Util/DIWindowTrackerStarter.h"

#include "Application/Model/ActiveApplicationChangeLastFocusController.h"
#include "Application/Model/WindowDataStoreController.h"
#include "Application/OneShortcut/OneShortcutAssembly.h"
#include "Application/PostOnboarding/PostOnboardingOpener.h"
#include "Application/Switcher/Hotkey/HotkeyConfigurator.h"
#include "Application/Tutorial/DecidesTutorial.h"
#include "Application/Tutorial/TutorialStarter.h"
#include "Application/Util/WindowTrackerStarterPostAction.h"
#include "Application/WindowTrackerAssembly.h"
#include "Frameworks/Hotkey/EventTap/EventTapInstaller.h"
#include "Platform/Accessibility/Accessibility.h"
#include "Support/Rx/Completable.h"

namespace velmar {

DIWindowTrackerStarter::DIWindowTrackerStarter(std::shared_ptr<di::Container> parentContainer)
    : parentContainer(std::move(parentContainer)) {}

DIWindowTrackerStarter::~DIWindowTrackerStarter() = default;

di::Assembler& DIWindowTrackerStarter::assembler() {
    if (!assembler_) {
        // The assemblies are members because start() needs the window-tracker one again, after the
        // container has been built from it.
        if (!windowSwitcherAssembly_) {
            windowSwitcherAssembly_ = std::make_shared<WindowTrackerAssembly>();
        }
        if (!oneShortcutAssembly_) {
            oneShortcutAssembly_ = std::make_shared<OneShortcutAssembly>();
        }
        assembler_ = std::make_unique<di::Assembler>(
            di::Container::create(parentContainer),
            std::vector<std::shared_ptr<di::Assembly>>{windowSwitcherAssembly_, oneShortcutAssembly_});
    }
    return *assembler_;
}

void DIWindowTrackerStarter::start() {
    // An unresponsive application then holds an accessibility request for about 0.1 s at most.
    platform::ax::setMessagingTimeout(platform::ax::createSystemWide(), 0.1f);
    // The first call builds the container, so the timeout above is set before any tracking part is
    // resolved.
    auto& resolver = assembler().resolver();

    auto controller = resolver.resolve<WindowDataStoreController>();
    controller->start();
    controller->observeSpaceChanges();
    controller->observeTerminations();
    controller->observeIconChanges();
    resolver.resolve<ActiveApplicationChangeLastFocusController>()->start();
    resolver.resolve<hotkey::EventTapInstaller>()->install();

    HotkeyConfigurator configurator = *resolver.resolve<HotkeyConfigurator>();
    // Called on the very assembly object the container was built from, and before the hotkeys that
    // open the switchers are configured.
    windowSwitcherAssembly_->prepareSwitchers(resolver);
    auto log = resolver.resolve<logging::Logger>();
    // The previous configuration's subscription ends with its bag.
    startDisposeBag_.reset();
    rx::DisposeBag bag;
    configurator.configure()
        .subscribe({},
                   [log](const rx::Error& error) {
                       log->error([&] { return "Hotkey configuration failed. error=" + rx::describe(error); },
                                  "start()");
                   })
        .disposed(bag);
    // Left in the local variable, the bag would end the configuration's subscription as this
    // method returns.
    startDisposeBag_.emplace(std::move(bag));
}

void DIWindowTrackerStarter::start(const WindowTrackerStarterPostAction& postAction) {
    auto& resolver = assembler().resolver();
    // Done for both kinds of post action, before the follow-up opens.
    resolver.resolve<RegistersHotkeysForOnboardingPreferencesModel>()->registerDefaultHotkeys();
    switch (postAction.kind) {
        case WindowTrackerStarterPostAction::Kind::startTutorial: {
            rx::DisposeBag bag;
            auto decides = resolver.resolve<DecidesTutorial>();
            auto model = postAction.onboardingPreferencesModel;
            // assembler_ is set by now, because the call to assembler() at the top builds it.
            auto container = assembler_->container();
            // The closure holds the container weakly, so a decision still pending does not keep it
            // alive. Only a success handler is given: if the decision fails, no starter is
            // resolved and tutorialStarter_ stays as it was.
            decides->decideTutorialStarterName()
                .subscribe([this, weakContainer = std::weak_ptr<di::Container>(container),
                            model](const std::string&) {
                    // One tutorial starter is registered, whatever the decided name.
                    auto strong = weakContainer.lock();
                    if (!strong) {
                        return;
                    }
                    tutorialStarter_ = strong->resolve<TutorialStarter>();
                    tutorialStarter_->start(model);
                })
                .disposed(bag);
            // The new subscription is made before the previous post action's bag is released; in
            // start() the old one ends first.
            postActionDisposeBag_.reset();
            postActionDisposeBag_.emplace(std::move(bag));
            break;
        }
        case WindowTrackerStarterPostAction::Kind::startPostOnboarding:
            // Kept in a member so that the opener lives on after this call.
            postOnboardingOpener_ = resolver.resolve<PostOnboardingOpener>();
            postOnboardingOpener_->open(postAction.onboardingPreferencesModel);
            break;
    }
}

}  // namespace velmar
