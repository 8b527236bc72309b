/*
 * Fills the root container with the factories from which the program's shared objects are built.
 * Registering and building are separate phases: assemble only records factories, and its calls to
 * resolve sit inside them, so a service may depend on one registered further down, as the
 * accessibility gateway does on the logger. Factories that need the root container reach it
 * through one weak pointer, while those that need settings hold their own copies. The hotkey
 * configurator and the status menu are built first and get their collaborators as fields
 * afterwards, so neither is ready for use until its builder returns.
 */
#include "Application/ApplicationAssembly.h"

// GCC with the address sanitizer takes the item-filter variant copied inside the hotkey mappers for
// possibly uninitialized; it is not (every alternative is constructed before use).
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

#include "Application/About/DIAboutRaiser.h"
#include "Application/About/DIAboutViewControllerRetriever.h"
#include "Application/Diagnostics/ExtraneousWindow/DisplaysExtraneousWindowReporter.h"
#include "Application/Dialogs/Quit/DIDisplaysQuitDialog.h"
#include "Application/Dialogs/Quit/DelayedTerminator.h"
#include "Application/Onboarding/AccessibilitySettingsOpener.h"
#include "Application/Onboarding/DIOnboardingWindowOpener.h"
#include "Application/OneShortcut/OneShortcutRecorderHotkeyActionFactory.h"
#include "Application/Preferences/DIAppearanceViewControllerRetriever.h"
#include "Application/Preferences/DIPreferencesRaiser.h"
#include "Application/Search/HighlightedMatchAttributesGetter.h"
#include "Application/Search/StandardMatchAttributesGetter.h"
#include "Application/StatusMenu.h"
#include "Application/Switcher/Hotkey/Cycle/SwitcherCycleHotkeyActionFactory.h"
#include "Application/Switcher/Hotkey/HotkeyConfigurator.h"
#include "Application/Switcher/Hotkey/MapsEnabledItemsToItemTypes.h"
#include "Application/Switcher/Hotkey/MapsHotkeyFiltersToItemFilters.h"
#include "Application/Switcher/Hotkey/Mode/ModeDefaultHotkeyRegistrar.h"
#include "Application/Switcher/Hotkey/Mode/RegistersHotkeysForModeImpl.h"
#include "Application/Switcher/Hotkey/ShowSwitcher/SwitcherPanelHotkeyActionFactory.h"
#include "Application/Theme/OpacityController.h"
#include "Application/Theme/SearchMatchStyleController.h"
#include "Application/Theme/SizeModeController.h"
#include "Application/Theme/ThemeController.h"
#include "Application/Tutorial/TIDApplicationModeGetter.h"
#include "Application/Tutorial/TIDCampaignSourceGetter.h"
#include "Application/Util/AccessibilityAPI.h"
#include "Application/Util/AccessibilityAPIDisabledListener.h"
#include "Application/Util/ChecksForUpdates.h"
#include "Application/Util/DIWindowTrackerStarter.h"
#include "Application/Util/FeedbackDisplayer.h"
#include "Application/Util/LoggingBenchmarker.h"
#include "Application/Util/RxNotificationCenter.h"
#include "Application/Util/StartupManager.h"
#include "Application/Util/UserDefaultsFirstLaunchTracker.h"
#include "Frameworks/Hotkey/EventTap/EventTapHandler.h"
#include "Frameworks/Hotkey/Recorder/HotkeyRecorder.h"
#include "Frameworks/Hotkey/Recorder/HotkeyRecorderViewInjector.h"
#include "Frameworks/Hotkey/Text/KeyCodeStringMapper.h"
#include "Frameworks/Hotkey/Text/ModifierFlagsStringMapper.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/UI/Resources/Nib.h"
#include "Support/DI/Container.h"
#include "TrackingIdentifier/ParvaneFactory.h"

namespace velmar {

using di::Resolver;
using di::Scope;

namespace {

// The status menu from its nib, with its collaborators; the feedback displayer only when the
// executable registers one.
std::shared_ptr<StatusMenu> loadStatusMenu(Resolver& r) {
    // The nib creates the menu, so its collaborators cannot be passed to a constructor and are set
    // as fields once it is loaded. The menu then shares ownership of them: a raiser resolved here
    // stays with the menu for as long as the menu keeps the field, although the raiser's own
    // registration names no scope.
    auto menu = platform::ui::Nib::loadTopLevel<StatusMenu>(StatusMenu::nibName,
                                                            platform::Bundle::forLibrary("Application"));
    menu->preferencesRaiser = r.resolve<PreferencesRaiser>();
    menu->aboutRaiser = r.resolve<AboutRaiser>();
    // This field may stay empty, so whoever uses it has to check it first; the other collaborators
    // are resolved as required ones.
    menu->feedbackDisplayer = r.resolveOptional<FeedbackDisplayer>();
    menu->checksForUpdates = r.resolve<ChecksForUpdates>();
    menu->displaysQuitDialog = r.resolve<DisplaysQuitDialog>();
    return menu;
}

}  // namespace

// Builds an empty configurator and fills it field by field, each lookup going through the resolver
// passed in, so the container that resolver belongs to decides which services are found. The field
// oneShortcutRecorderHotkeyActionFactory stays unset here; the registration in assemble sets it
// after this call. Being static, the method can be called from a factory that holds no pointer to
// the assembly.
std::shared_ptr<HotkeyConfigurator> ApplicationAssembly::makeSwitcherHotkeyConfigurator(Resolver& r) {
    auto configurator = std::make_shared<HotkeyConfigurator>();
    configurator->hotkeyStore = r.resolve<hotkey::HotkeyStore>();
    configurator->storedHotkeyRegistry = r.resolve<hotkey::StoredHotkeyRegistry>();
    configurator->switcherPanelHotkeyActionFactory = r.resolve<SwitcherPanelHotkeyActionFactory>();
    // Both cycle factories have the same type and differ only in the registered name. Exchanging
    // the two names would still compile, but would make the forward hotkeys cycle backwards and
    // the reverse ones forwards.
    configurator->switcherCycleHotkeyActionFactory =
        r.resolve<SwitcherCycleHotkeyActionFactory>(SwitcherCycleHotkeyActionFactory::forwardName);
    configurator->reverseSwitcherCycleHotkeyActionFactory =
        r.resolve<SwitcherCycleHotkeyActionFactory>(SwitcherCycleHotkeyActionFactory::reverseName);
    configurator->registerHotkeysFromStore = r.resolve<hotkey::RegisterHotkeysFromStore>();
    configurator->dispatchesHotkeyEnabledSnapshotEvents = r.resolve<hotkey::DispatchesHotkeyEnabledSnapshotEvents>();
    configurator->shouldRegisterHotkeyDefaultsPredicate = r.resolve<hotkey::ShouldRegisterHotkeyDefaultsPredicate>();
    configurator->setsHotkeyDefaultsRegistered = r.resolve<hotkey::SetsHotkeyDefaultsRegistered>();
    configurator->registersHotkeysForOnboardingPreferencesModel =
        r.resolve<RegistersHotkeysForOnboardingPreferencesModel>();
    configurator->hotkeyStoreV2NeedsCreating = r.resolve<hotkey::HotkeyStoreV2NeedsCreating>();
    configurator->log = r.resolve<logging::Logger>();
    return configurator;
}

// The numbers in the comments below count the registrations, 47 in all, with the two named cycle
// factories and the forwarded interfaces counted separately. Nothing is resolved while this method
// runs, so the order of the groups does not affect how dependencies are found.
void ApplicationAssembly::assemble(di::Container& container) {
    // Factories that build an object holding the root container keep it weakly, so that these
    // registrations do not keep their own container alive; the objects built hold it strongly.
    std::weak_ptr<di::Container> root = container.container();
    // The weak pointer is locked when a factory runs, not when it is registered, so the strong
    // reference goes straight into the object being built. Once the container has been destroyed
    // the lock gives an empty pointer.
    auto rootContainer = [root] { return root.lock(); };

    // 1, 2
    container.autoregister<AccessibilityAPI, AccessibilityAPI, AccessibilityAPIDisabledListener,
                           logging::Logger>();
    // A single type is both the service and the class built for it, with no dependencies to
    // resolve. In the longer lists the first type is the service, the second the class that
    // implements it and the rest what its constructor is given.
    container.autoregister<RxNotificationCenter>();
    // 3 to 7
    container.registerService<PreferencesRaiser>([rootContainer](Resolver&) {
        // Each run of this factory creates a new PreferencesAssembly next to the raiser, so two
        // raisers do not share one. The other openers that take an assembly follow the same
        // pattern.
        return std::make_shared<DIPreferencesRaiser>(rootContainer(),
                                                     std::make_shared<PreferencesAssembly>());
    });
    container.registerService<AboutRaiser>([rootContainer](Resolver&) {
        return std::make_shared<DIAboutRaiser>(rootContainer(), std::make_shared<AboutAssembly>());
    });
    container.registerService<AboutViewControllerRetriever>([rootContainer](Resolver&) {
        return std::make_shared<DIAboutViewControllerRetriever>(rootContainer(),
                                                                std::make_shared<AboutAssembly>());
    });
    container.registerService<AppearanceViewControllerRetriever>([rootContainer](Resolver&) {
        return std::make_shared<DIAppearanceViewControllerRetriever>(rootContainer(),
                                                                     std::make_shared<AppearanceAssembly>());
    });
    container.autoregister<AccessibilitySettingsOpener>();
    // 8 to 11
    container
        .registerService<OnboardingWindowOpener>([rootContainer](Resolver&) {
            // Unlike the raisers above, this opener is registered in container scope, so that
            // repeated requests reach the same opener instead of each making another one with its
            // own assembly.
            return std::make_shared<DIOnboardingWindowOpener>(rootContainer(),
                                                              std::make_shared<OnboardingAssembly>());
        })
        .inObjectScope(Scope::container);
    container
        .registerService<WindowTrackerStarter>(
            [rootContainer](Resolver&) { return std::make_shared<DIWindowTrackerStarter>(rootContainer()); })
        .inObjectScope(Scope::container);
    container
        .registerService<StartupManager>([identifier = settings_.applicationIdentifier](Resolver& r) {
            // The identifier was copied into the closure when the service was registered, so the
            // factory does not depend on the assembly still existing when it runs. The logger and
            // tracking-id registrations below copy what they need from the settings for the same
            // reason; a later change to settings_ would not reach any of them.
            return std::make_shared<StartupManager>(StartupManager::runningApplicationURL(),
                                                    r.resolve<logging::Logger>(), identifier);
        })
        .inObjectScope(Scope::container);
    container
        .registerService<FirstLaunchTracker>([](Resolver&) {
            return std::make_shared<UserDefaultsFirstLaunchTracker>(
                platform::UserDefaults::standard(), UserDefaultsFirstLaunchTracker::notFirstLaunchKey);
        })
        .inObjectScope(Scope::container);
    // 12 to 14
    container.autoregister<hotkey::ModifierFlagsStringMapper>();
    // Container scope matters here because the view injector registered next also takes the
    // recorder: several injectors then work with one recorder and one event-tap handler behind it,
    // not with a recorder each.
    container
        .autoregister<hotkey::HotkeyRecorder, hotkey::HotkeyRecorder, hotkey::EventTapHandler,
                      hotkey::HotkeyStore>()
        .inObjectScope(Scope::container);
    container.autoregister<hotkey::HotkeyRecorderViewInjector, hotkey::HotkeyRecorderViewInjector,
                           hotkey::HotkeyStore, hotkey::ModifierFlagsStringMapper,
                           hotkey::KeyCodeStringMapper, hotkey::HotkeyRecorder>();
    // 15 to 18
    auto cycleFactory = [](CycleDirection direction) {
        // The direction is captured by value because the returned closure outlives the call to
        // cycleFactory; a reference to the parameter would dangle by the time the container runs
        // the factory.
        return [direction](Resolver& r) {
            return std::make_shared<SwitcherCycleHotkeyActionFactory>(
                r.resolve<CycleHotkeyActionFactory>(), direction, r.resolve<MapsEnabledItemsToItemTypes>(),
                r.resolve<MapsHotkeyFiltersToItemFilters>());
        };
    };
    // The name is part of the registration's key. It keeps this factory apart from the reverse one
    // below, which registers the same service type, and it has to be the constant that
    // makeSwitcherHotkeyConfigurator asks for.
    container.registerService<SwitcherCycleHotkeyActionFactory>(
        cycleFactory(CycleDirection::next), SwitcherCycleHotkeyActionFactory::forwardName);
    container.autoregister<MapsEnabledItemsToItemTypes, EnabledItemsToItemTypesMapper>();
    container.autoregister<MapsHotkeyFiltersToItemFilters, HotkeyFiltersToItemFiltersMapper>();
    container.registerService<SwitcherCycleHotkeyActionFactory>(
        cycleFactory(CycleDirection::previous), SwitcherCycleHotkeyActionFactory::reverseName);
    // 19
    container
        .registerService<HotkeyConfigurator>([](Resolver& r) {
            // The common part comes from the static method, then the recorder's action factory is
            // added, and only the completed configurator is returned to the container.
            auto configurator = makeSwitcherHotkeyConfigurator(r);
            configurator->oneShortcutRecorderHotkeyActionFactory =
                r.resolve<OneShortcutRecorderHotkeyActionFactory>();
            (void)
                r.resolve<GetsCampaignInstallSource>();  // the configuration holds it and calls nothing on it
            return configurator;
        })
        .inObjectScope(Scope::container);
    // 20, 21
    container
        .registerService<logging::Logger>(
            [path = settings_.logFilePath](Resolver&) { return makeLogger(path); })
        .inObjectScope(Scope::container);
    // The benchmarker is built with braces and then handed to make_shared, which initialises its
    // object with parentheses and so could not apply the braces itself.
    container.registerService<LoggingBenchmarker>([](Resolver& r) {
        return std::make_shared<LoggingBenchmarker>(LoggingBenchmarker{r.resolve<logging::Logger>()});
    });
    // 22 to 29
    container
        .registerService<parvane::GetsTID>([settings = settings_](Resolver& r) {
            // Resolving this service also resolves the logger. With container scope, the
            // campaign-source getter and the application-mode getter below are both given the same
            // tracking-id getter.
            return parvane::ParvaneFactory::create(settings.makerDomain, settings.applicationIdentifier,
                                                   r.resolve<logging::Logger>());
        })
        .inObjectScope(Scope::container);
    container.autoregister<GetsCampaignInstallSource, TIDCampaignSourceGetter, parvane::GetsTID>();
    container.autoregister<GetsApplicationMode, TIDApplicationModeGetter, parvane::GetsTID>();
    // Resolving the default-hotkey registrar pulls in two chains: the application mode, which
    // leads to the tracking-id getter and the logger, and RegistersHotkeysForMode, whose
    // implementation is given both the All and the Windows variant. Each of those variants takes
    // the hotkey store.
    container.autoregister<RegistersDefaultHotkeys, ModeDefaultHotkeyRegistrar, GetsApplicationMode,
                           RegistersHotkeysForMode>();
    container.autoregister<RegistersHotkeysForModeAll, RegistersHotkeysForModeAll, hotkey::HotkeyStore>();
    // The four services this model takes are also fields of the configurator, which holds the
    // model as well. A change to how one of them is registered therefore affects both paths.
    container.autoregister<RegistersHotkeysForOnboardingPreferencesModel,
                           RegistersHotkeysForOnboardingPreferencesModel, hotkey::HotkeyStore,
                           hotkey::SetsHotkeyDefaultsRegistered, hotkey::RegisterHotkeysFromStore,
                           hotkey::DispatchesHotkeyEnabledSnapshotEvents>();
    container
        .autoregister<RegistersHotkeysForModeWindows, RegistersHotkeysForModeWindows, hotkey::HotkeyStore>();
    container.autoregister<RegistersHotkeysForMode, RegistersHotkeysForModeImpl, RegistersHotkeysForModeAll,
                           RegistersHotkeysForModeWindows>();
    // 30 to 32
    container.registerService<DisplaysQuitDialog>([rootContainer](Resolver&) {
        return std::make_shared<DIDisplaysQuitDialog>(rootContainer(),
                                                      std::make_shared<QuitDialogAssembly>());
    });
    container.autoregister<TerminatesAfterDelay, DelayedTerminator>();
    // The function itself serves as the factory. Container scope keeps the loaded menu, so later
    // requests get the menu already on screen and do not load the nib again.
    container.registerService<StatusMenu>(loadStatusMenu).inObjectScope(Scope::container);
    // 33 to 47
    container.autoregister<ThemeController>().inObjectScope(Scope::container);
    container.forward<GetsTheme, ThemeController>().inObjectScope(Scope::container);
    container.forward<ObservesTheme, ThemeController>().inObjectScope(Scope::container);
    container.forward<SetsTheme, ThemeController>().inObjectScope(Scope::container);
    container.autoregister<HighlightedMatchAttributesGetter>().inObjectScope(Scope::container);
    container.autoregister<StandardMatchAttributesGetter>().inObjectScope(Scope::container);
    // The search-match style, the opacity and the size mode repeat the theme's pattern with a
    // getter and a setter interface only; the theme is the one setting here with an observing
    // interface.
    container.autoregister<SearchMatchStyleController>().inObjectScope(Scope::container);
    container.forward<GetsSearchMatchStyle, SearchMatchStyleController>().inObjectScope(Scope::container);
    container.forward<SetsSearchMatchStyle, SearchMatchStyleController>().inObjectScope(Scope::container);
    container.autoregister<OpacityController>().inObjectScope(Scope::container);
    container.forward<GetsOpacity, OpacityController>().inObjectScope(Scope::container);
    container.forward<SetsOpacity, OpacityController>().inObjectScope(Scope::container);
    container.autoregister<SizeModeController>().inObjectScope(Scope::container);
    container.forward<GetsSizeMode, SizeModeController>().inObjectScope(Scope::container);
    container.forward<SetsSizeMode, SizeModeController>().inObjectScope(Scope::container);
}

}  // namespace velmar
