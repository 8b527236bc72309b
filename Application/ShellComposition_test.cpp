// The two compositions of the program, resolved whole on a scene: every registration of the root
// container and of the window-tracker container, each in its container and with its sharing, so a
// missing, misplaced or mis-scoped registration fails here rather than in a user's hands.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Application/About/AboutRaiser.h"
#include "Application/About/AboutViewControllerRetriever.h"
#include "Application/DesktopBackground/DesktopWindowForScreenController.h"
#include "Application/DesktopBackground/GetsDesktopBackgroundForScreen.h"
#include "Application/Diagnostics/ExtraneousWindow/DisplaysExtraneousWindowReporter.h"
#include "Application/Dialogs/Quit/DisplaysQuitDialog.h"
#include "Application/Dialogs/Quit/TerminatesAfterDelay.h"
#include "Application/Model/ActiveApplicationChangeLastFocusController.h"
#include "Application/Model/ApplicationPIDFilter.h"
#include "Application/Model/CurrentTabsObserverFactory.h"
#include "Application/Model/ElementInterestChecker.h"
#include "Application/Model/FiltersByBundle.h"
#include "Application/Model/FirefoxTabGroupFinder.h"
#include "Application/Model/FocusedWindowChangeLastFocusController.h"
#include "Application/Model/GetsMetadataItems.h"
#include "Application/Model/ImageStoreWindowRemovedObserver.h"
#include "Application/Model/InstalledApplicationStore.h"
#include "Application/Model/LastFocusWindowDataStore.h"
#include "Application/Model/LatestWindowRetrieverFactory.h"
#include "Application/Model/ObservesApplicationURLs.h"
#include "Application/Model/RecordsWindowFocus.h"
#include "Application/Model/RxWindowImageRetriever.h"
#include "Application/Model/ShowTabAction.h"
#include "Application/Model/TabFactory.h"
#include "Application/Model/TabGroupFinderRequestObserver.h"
#include "Application/Model/TabGroupIsRibbonChecker.h"
#include "Application/Model/TabTrackerFactory.h"
#include "Application/Model/TabsUpdateRequestObserver.h"
#include "Application/Model/WindowAXTabGroupFinder.h"
#include "Application/Model/WindowDataStore.h"
#include "Application/Model/WindowDataStoreController.h"
#include "Application/Model/WindowFilter.h"
#include "Application/Model/WindowImageRetriever.h"
#include "Application/Model/WindowImageStore.h"
#include "Application/Model/WindowRaiser.h"
#include "Application/Model/WindowTabListChangeObserverFactory.h"
#include "Application/Observer/Application/ActiveApplicationObserver.h"
#include "Application/Observer/FocusedWindowObserver.h"
#include "Application/Observer/NewWindowInProcessObserver.h"
#include "Application/Observer/WindowElementDestructionObserver.h"
#include "Application/Observer/WindowTitleChangeObserver.h"
#include "Application/Observer/WorkspaceChangeObserver.h"
#include "Application/Onboarding/AccessibilitySettingsOpener.h"
#include "Application/Onboarding/OnboardingWindowOpener.h"
#include "Application/PostOnboarding/PostOnboardingOpener.h"
#include "Application/Preferences/AppearanceViewControllerRetriever.h"
#include "Application/Preferences/PreferencesRaiser.h"
#include "Application/Search/HighlightedMatchAttributesGetter.h"
#include "Application/Search/StandardMatchAttributesGetter.h"
#include "Application/StatusMenu.h"
#include "Application/Switcher/Hotkey/Cycle/CycleHotkeyActionFactory.h"
#include "Application/Switcher/Hotkey/Cycle/CycleLifecycleManagerOptionalWrapper.h"
#include "Application/Switcher/Hotkey/Cycle/SwitcherCycleHotkeyActionFactory.h"
#include "Application/Switcher/Hotkey/CycleActiveTracker.h"
#include "Application/Switcher/Hotkey/HotkeyConfigurator.h"
#include "Application/Switcher/Hotkey/Mode/ModeDefaultHotkeyRegistrar.h"
#include "Application/Switcher/Hotkey/Mode/RegistersHotkeysForModeImpl.h"
#include "Application/Switcher/Hotkey/ShowSwitcher/ShowSwitcherHotkeyActionFactory.h"
#include "Application/Switcher/Hotkey/ShowSwitcher/SwitcherPanelHotkeyActionFactory.h"
#include "Application/Switcher/MixedList/ActionPerformedSubject.h"
#include "Application/Switcher/MixedList/ActiveApplicationRetriever.h"
#include "Application/Switcher/MixedList/DI/CycleHotkeyAssemblyFactory.h"
#include "Application/Switcher/MixedList/DI/ShowMixedListSwitcherAction.h"
#include "Application/Switcher/MixedList/DI/ShowSwitcherHotkeyAssembly.h"
#include "Application/Switcher/MixedList/DiscoverableDataSubject.h"
#include "Application/Switcher/MixedList/ItemHighlightedSubject.h"
#include "Application/Switcher/MixedList/SwitcherOpenSubject.h"
#include "Application/Switcher/MixedList/View/Image/LocalImageStore.h"
#include "Application/Switcher/MixedList/View/Image/NSImageStore.h"
#include "Application/Testing/ShellTest.h"
#include "Application/Theme/OpacityController.h"
#include "Application/Theme/SearchMatchStyleController.h"
#include "Application/Theme/SizeModeController.h"
#include "Application/Theme/ThemeController.h"
#include "Application/Tutorial/DecidesTutorial.h"
#include "Application/Tutorial/GetsApplicationMode.h"
#include "Application/Tutorial/GetsCampaignInstallSource.h"
#include "Application/Tutorial/TutorialStarter.h"
#include "Application/Util/APIDisabledErrorDisplayer.h"
#include "Application/Util/AccessibilityAPI.h"
#include "Application/Util/AccessibilityAPIDisabledListener.h"
#include "Application/Util/DIWindowTrackerStarter.h"
#include "Application/Util/FirstLaunchTracker.h"
#include "Application/Util/LoggingBenchmarker.h"
#include "Application/Util/PermissionChecker.h"
#include "Application/Util/RxNotificationCenter.h"
#include "Application/Util/StartupManager.h"
#include "Application/Util/TimedPermissionChecker.h"
#include "Frameworks/Hotkey/Recorder/HotkeyRecorder.h"
#include "Frameworks/Hotkey/Recorder/HotkeyRecorderViewInjector.h"
#include "Frameworks/Hotkey/Text/ModifierFlagsStringMapper.h"
#include "Platform/UI/Controls/StatusItem.h"
#include "Support/DI/Container.h"
#include "Support/Logging/Logger.h"
#include "Support/Rx/Scheduler.h"
#include "TrackingIdentifier/GetsTID.h"

namespace velmar {
namespace {

// How two separate resolutions of one registration relate.
enum class Sharing {
    one,       // the same instance every time (container scope, or an alias of such a service)
    perGraph,  // a new instance for every resolution
};

// One row of a table of expected registrations. The service's type is hidden inside the two
// functions, so rows for unrelated types fit in one vector and one loop can check them all.
struct Registration {
    // A row number, a space and a name. The number is read back from the label to leave rows out
    // of a test, so the space after it must stay. The whole label is also the trace printed when a
    // row fails.
    std::string label;
    // Resolves the row's service through the given resolver and returns it without its type. Two
    // results of one row went through the same cast, so their addresses can be compared. Results
    // of rows with different types can't be compared this way, because a base class may sit at
    // another address than the whole object.
    std::function<std::shared_ptr<void>(di::Resolver&)> resolve;
    // Asks whether the type is registered under the row's name, without making an instance. This
    // tells where a service belongs, while resolve tells whether its dependencies can be met.
    std::function<bool(const di::Container&)> isRegisteredIn;
    Sharing sharing;
};

// Makes the row for service T. The functions run long after this call has returned, so they hold
// copies of the name. Rows that give no name are looked up by type alone.
template <class T>
Registration reg(std::string label, Sharing sharing, std::string name = {}) {
    // An optional resolution lets a missing service come back as null and fail in expectResolves
    // under its label. The cast to void keeps shared ownership, so the instance stays alive as
    // long as the row's caller holds the pointer.
    return Registration{
        std::move(label),
        [name](di::Resolver& r) { return std::static_pointer_cast<void>(r.resolveOptional<T>(name)); },
        [name](const di::Container& c) { return c.hasRegistration<T>(name); },
        sharing,
    };
}

// What the root container must hold. The tests walk this table and not the container, so a new
// registration is covered only once it has a row here, with the next number and the right sharing.
// The table is built afresh at every call, so a test may move rows out of its copy.
std::vector<Registration> rootRegistrations() {
    using enum Sharing;
    // Sharing is stated per row and says nothing about other rows. Rows 33 to 36, for example, are
    // each marked as one instance, but that the theme protocols reach the same controller is
    // checked in EachSettingsProtocolReachesTheOneController. Rows 15 and 18 are one type under
    // two names, so both need the name to be found.
    return {
        reg<AccessibilityAPI>("1 AccessibilityAPI", perGraph),
        reg<RxNotificationCenter>("2 RxNotificationCenter", perGraph),
        reg<PreferencesRaiser>("3 PreferencesRaiser", perGraph),
        reg<AboutRaiser>("4 AboutRaiser", perGraph),
        reg<AboutViewControllerRetriever>("5 AboutViewControllerRetriever", perGraph),
        reg<AppearanceViewControllerRetriever>("6 AppearanceViewControllerRetriever", perGraph),
        reg<AccessibilitySettingsOpener>("7 AccessibilitySettingsOpener", perGraph),
        reg<OnboardingWindowOpener>("8 OnboardingWindowOpener", one),
        reg<WindowTrackerStarter>("9 WindowTrackerStarter", one),
        reg<StartupManager>("10 StartupManager", one),
        reg<FirstLaunchTracker>("11 FirstLaunchTracker", one),
        reg<hotkey::ModifierFlagsStringMapper>("12 ModifierFlagsStringMapper", perGraph),
        reg<hotkey::HotkeyRecorder>("13 HotkeyRecorder", one),
        reg<hotkey::HotkeyRecorderViewInjector>("14 HotkeyRecorderViewInjector", perGraph),
        reg<SwitcherCycleHotkeyActionFactory>("15 switcherCycleHotkeyActionFactory", perGraph,
                                              SwitcherCycleHotkeyActionFactory::forwardName),
        reg<MapsEnabledItemsToItemTypes>("16 MapsEnabledItemsToItemTypes", perGraph),
        reg<MapsHotkeyFiltersToItemFilters>("17 MapsHotkeyFiltersToItemFilters", perGraph),
        reg<SwitcherCycleHotkeyActionFactory>("18 reverseSwitcherCycleHotkeyActionFactory", perGraph,
                                              SwitcherCycleHotkeyActionFactory::reverseName),
        reg<HotkeyConfigurator>("19 HotkeyConfigurator", one),
        reg<logging::Logger>("20 logger", one),
        reg<LoggingBenchmarker>("21 LoggingBenchmarker", perGraph),
        reg<parvane::GetsTID>("22 GetsTID", one),
        reg<GetsCampaignInstallSource>("23 GetsCampaignInstallSource", perGraph),
        reg<GetsApplicationMode>("24 GetsApplicationMode", perGraph),
        reg<RegistersDefaultHotkeys>("25 RegistersDefaultHotkeys", perGraph),
        reg<RegistersHotkeysForModeAll>("26 RegistersHotkeysForModeAll", perGraph),
        reg<RegistersHotkeysForOnboardingPreferencesModel>("27 RegistersHotkeysForOnboardingPreferencesModel",
                                                           perGraph),
        reg<RegistersHotkeysForModeWindows>("28 RegistersHotkeysForModeWindows", perGraph),
        reg<RegistersHotkeysForMode>("29 RegistersHotkeysForMode", perGraph),
        reg<DisplaysQuitDialog>("30 DisplaysQuitDialog", perGraph),
        reg<TerminatesAfterDelay>("31 TerminatesAfterDelay", perGraph),
        reg<StatusMenu>("32 StatusMenu", one),
        reg<ThemeController>("33 ThemeController", one),
        reg<GetsTheme>("34 GetsTheme", one),
        reg<ObservesTheme>("35 ObservesTheme", one),
        reg<SetsTheme>("36 SetsTheme", one),
        reg<HighlightedMatchAttributesGetter>("37 HighlightedMatchAttributesGetter", one),
        reg<StandardMatchAttributesGetter>("38 StandardMatchAttributesGetter", one),
        reg<SearchMatchStyleController>("39 SearchMatchStyleController", one),
        reg<GetsSearchMatchStyle>("40 GetsSearchMatchStyle", one),
        reg<SetsSearchMatchStyle>("41 SetsSearchMatchStyle", one),
        reg<OpacityController>("42 OpacityController", one),
        reg<GetsOpacity>("43 GetsOpacity", one),
        reg<SetsOpacity>("44 SetsOpacity", one),
        reg<SizeModeController>("45 SizeModeController", one),
        reg<GetsSizeMode>("46 GetsSizeMode", one),
        reg<SetsSizeMode>("47 SetsSizeMode", one),
    };
}

// What the window-tracker container must hold, apart from the two image stores. The same type may
// appear in several rows as long as the names differ: the scheduler has one row without a name and
// nine with one.
std::vector<Registration> windowTrackerRegistrations() {
    using enum Sharing;
    // The scheduler rows are shared, but the two dispatch queues, rows 72 and 74, are made anew
    // for each resolution. This is what gives separate raisers separate queues. Changing either
    // queue to a shared one would fail its row and, for the raiser's queue, the raiser test below
    // too.
    return {
        reg<rx::Scheduler>("1 scheduler", one),
        reg<RxAXObserver::Factory>("2 RxAXObserver.Factory", one),
        reg<NewWindowInProcessObserver::Factory>("3 NewWindowInProcessObserver.Factory", one),
        reg<WindowTitleChangeObserver::Factory>("4 WindowTitleChangeObserver.Factory", one),
        reg<FocusedWindowChangeLastFocusController::Factory>(
            "5 FocusedWindowChangeLastFocusController.Factory", one),
        reg<FocusedWindowObserver::Factory>("6 FocusedWindowObserver.Factory", one),
        reg<WindowElementDestructionObserver::Factory>("7 WindowElementDestructionObserver.Factory", one),
        reg<LatestWindowRetrieverFactory>("8 LatestWindowRetrieverFactory", one),
        reg<rx::Scheduler>("9 windowTrackerScheduler", one, "windowTrackerScheduler"),
        reg<SortedWindowDataStore>("10 lastFocusWindowDataStore", one, "lastFocusWindowDataStore"),
        reg<WindowDataStore>("11 WindowDataStore", one),
        reg<RecordsWindowFocus>("12 RecordsWindowFocus", one),
        reg<CycleHotkeyAssemblyFactory>("13 CycleHotkeyAssemblyFactory", perGraph),
        reg<ShowSwitcherHotkeyAssemblyFactory>("14 ShowSwitcherHotkeyAssemblyFactory", perGraph),
        reg<ShowMixedListSwitcherAction>("15 ShowMixedListSwitcherAction", perGraph),
        reg<ShowWindowSwitcherAction>("16 ShowWindowSwitcherAction", perGraph),
        reg<ImageStoreWindowRemovedObserver>("17 ImageStoreWindowRemovedObserver", perGraph),
        reg<WindowImageStore>("18 WindowImageStore", one),
        reg<WindowImageRetriever>("19 WindowImageRetriever", perGraph),
        reg<RxWindowImageRetriever>("20 RxWindowImageRetriever", perGraph),
        reg<LastFocusWindowDataStore>("21 LastFocusWindowDataStore", one),
        reg<ApplicationPIDFilter>("22 ApplicationPIDFilter", perGraph),
        reg<ApplicationPIDFilterFunction>("23 process filter function", perGraph),
        reg<WindowDataStoreController>("24 WindowDataStoreController", one),
        reg<CycleLifecycleManagerOptionalWrapper>("25 CycleLifecycleManagerOptionalWrapper", one),
        reg<CycleActiveTracker>("26 CycleActiveTracker", one),
        reg<SwitcherPanelHotkeyActionFactory>("27 SwitcherPanelHotkeyActionFactory", one),
        reg<CycleHotkeyActionFactory>("28 CycleHotkeyActionFactory", one),
        reg<ShowSwitcherHotkeyActionFactory>("29 ShowSwitcherHotkeyActionFactory", one),
        reg<ActiveApplicationObserver>("30 ActiveApplicationObserver", perGraph),
        reg<ActiveApplicationChangeLastFocusController>("31 ActiveApplicationChangeLastFocusController", one),
        reg<InstalledApplicationObserver>("32 InstalledApplicationObserver", perGraph),
        reg<FiltersByBundle>("33 FiltersByBundle", perGraph),
        reg<ObservesApplicationURLs>("34 ObservesApplicationURLs", perGraph),
        reg<GetsMetadataItems>("35 GetsMetadataItems", one),
        reg<InstalledApplicationStore>("36 InstalledApplicationStore", one),
        reg<AccessibilityAPIDisabledListener>("37 AccessibilityAPIDisabledListener", one),
        reg<APIDisabledErrorDisplayer>("38 APIDisabledErrorDisplayer", perGraph),
        reg<PermissionChecker>("39 PermissionChecker", perGraph),
        reg<rx::Scheduler>("40 timedPermissionCheckerScheduler", one, "timedPermissionCheckerScheduler"),
        reg<TimedPermissionChecker>("41 TimedPermissionChecker", one),
        reg<rx::Scheduler>("42 axTabGroupFinderScheduler", one, "axTabGroupFinderScheduler"),
        reg<FirefoxTabGroupFinder>("43 FirefoxTabGroupFinder", perGraph),
        reg<WindowAXTabGroupFinder>("44 WindowAXTabGroupFinder", perGraph),
        reg<rx::Scheduler>("45 tabTrackerScheduler", one, "tabTrackerScheduler"),
        reg<TabTrackerFactory>("46 TabTrackerFactory", perGraph),
        reg<rx::Scheduler>("47 tabsUpdateRequestObserverScheduler", one,
                           "tabsUpdateRequestObserverScheduler"),
        reg<TabsUpdateRequestObserver>("48 TabsUpdateRequestObserver", one),
        reg<TabFactory>("49 TabFactory", one),
        reg<TabTitleRetriever>("50 TabTitleRetriever", one),
        reg<rx::Scheduler>("51 windowTabListChangeObserverScheduler", one,
                           "windowTabListChangeObserverScheduler"),
        reg<WindowTabListChangeObserverFactory>("52 WindowTabListChangeObserverFactory", one),
        reg<rx::Scheduler>("53 currentTabsObserverScheduler", one, "currentTabsObserverScheduler"),
        reg<CurrentTabsObserverFactory>("54 CurrentTabsObserverFactory", perGraph),
        reg<rx::Scheduler>("55 tabGroupFinderRequestObserverScheduler", one,
                           "tabGroupFinderRequestObserverScheduler"),
        reg<TabGroupFinderRequestObserver>("56 TabGroupFinderRequestObserver", one),
        reg<rx::Scheduler>("57 workspaceChangeObserverScheduler", one, "workspaceChangeObserverScheduler"),
        reg<WorkspaceChangeObserver>("58 WorkspaceChangeObserver", perGraph),
        reg<ActiveApplicationRetriever>("59 ActiveApplicationRetriever", one),
        reg<TabGroupIsRibbonChecker>("60 descriptionTabGroupIsRibbonChecker", perGraph,
                                     "descriptionTabGroupIsRibbonChecker"),
        reg<ElementInterestChecker>("61 tabGroupInterestChecker", perGraph, "tabGroupInterestChecker"),
        reg<TutorialStarter>("62 TutorialStarter", perGraph),
        reg<PostOnboardingOpener>("63 PostOnboardingOpener", perGraph),
        reg<SwitcherOpenSubject>("64 SwitcherOpenSubject", one),
        reg<DiscoverableDataSubject>("65 DiscoverableDataSubject", one),
        reg<ItemHighlightedSubject>("66 ItemHighlightedSubject", one),
        reg<ActionPerformedSubject>("67 ActionPerformedSubject", one),
        reg<GetsWindowTitle>("68 GetsWindowTitle", perGraph),
        reg<WindowFilter>("69 WindowFilter", perGraph),
        reg<DecidesTutorial>("70 DecidesTutorial", perGraph),
        reg<DisplaysExtraneousWindowReporter>("71 DisplaysExtraneousWindowReporter", perGraph),
        reg<dispatch::Queue>("72 raiserQueue", perGraph, "raiserQueue"),
        reg<WindowRaiser>("73 WindowRaiser", perGraph),
        reg<dispatch::Queue>("74 showTabActionQueue", perGraph, "showTabActionQueue"),
        reg<ShowTabAction>("75 ShowTabAction", perGraph),
        // 76 and 77 resolve only below: see ImageStoresResolveOnlyWhereTheImageLoaderIs.
        reg<GetsDesktopBackgroundForScreen>("78 GetsDesktopBackgroundForScreen", one),
        reg<DesktopWindowForScreenController>("79 DesktopWindowForScreenController", one),
        // Default scope, but it hands out the one controller of row 79.
        reg<GetsDesktopWindowForScreen>("80 GetsDesktopWindowForScreen", one),
    };
}

// Starts the whole program on the test scene and keeps its containers at hand. A test that uses
// root, starter or tracker must call launchTracking first. The last test drives compose and launch
// itself, because it looks at the state between them.
class ShellCompositionTest : public testing::ShellTest {
protected:
    // A later launch with the permission: tracking starts and the window-tracker container exists.
    void launchTracking() {
        // The flag must be in the defaults before launch, so that this counts as a later launch
        // and goes on to tracking. Composing comes before launching because it makes the assembler
        // whose container is read afterwards.
        platform::UserDefaults::standard().set("NotFirstLaunch", platform::Value(true));
        compose();
        launch();
        root = delegate->assembler().container();
        // The service is registered under its interface, but the window-tracker container is
        // reached through the concrete starter. The cast gives null if another implementation was
        // registered, which the next check catches.
        starter = std::dynamic_pointer_cast<DIWindowTrackerStarter>(root->resolve<WindowTrackerStarter>());
        ASSERT_TRUE(starter);
        // The tracker's assembler is asked for only after this check, since it belongs to a
        // starter that has been assembled.
        ASSERT_TRUE(starter->isAssembled());
        tracker = starter->assembler().container();
    }

    // Resolves each row twice through one container and compares the two instances. The container
    // matters: a service may be registered in the root and still need something that only the
    // tracker can supply, so the caller chooses where resolution starts.
    static void expectResolves(const std::vector<Registration>& table, di::Container& through) {
        for (const auto& registration : table) {
            SCOPED_TRACE(registration.label);
            auto first = registration.resolve(through);
            // The first instance is still held while the second is made. If it were released
            // first, a new object could land at the same address and two separate instances would
            // look like one.
            auto second = registration.resolve(through);
            // Null is ruled out before the comparison, because two nulls are equal and would pass
            // as a shared instance. A failure here ends the function, so the rows after it are not
            // tried.
            ASSERT_NE(first, nullptr);
            ASSERT_NE(second, nullptr);
            if (registration.sharing == Sharing::one) {
                EXPECT_EQ(first, second);
            } else {
                EXPECT_NE(first, second);
            }
        }
    }

    // These three are null until launchTracking has filled them. root is the program's own
    // container, and tracker is the one that the starter assembled for tracking.
    std::shared_ptr<di::Container> root;
    std::shared_ptr<DIWindowTrackerStarter> starter;
    std::shared_ptr<di::Container> tracker;
};

// Two separate questions are asked of each row. The first loop checks that the service is
// registered in the root itself; the second step resolves it through the tracker, where the rows
// that depend on tracking services can be completed. Shared root services must stay shared when
// reached this way.
TEST_F(ShellCompositionTest, EveryRootRegistrationResolvesThroughTheWindowTrackerContainerWithItsSharing) {
    launchTracking();
    for (const auto& registration : rootRegistrations()) {
        SCOPED_TRACE(registration.label);
        EXPECT_TRUE(registration.isRegisteredIn(*root));
    }
    expectResolves(rootRegistrations(), *tracker);
}

TEST_F(ShellCompositionTest, RootServicesThatNeedNothingFromTrackingResolveThroughTheRootAlone) {
    launchTracking();
    // Rows 1, 15, 18 and 19 need the tracking container's listener or action factories.
    std::vector<Registration> table;
    // Rows are taken by non-const reference so that they can be moved into the shorter table
    // instead of copied.
    for (auto& registration : rootRegistrations()) {
        // The label is cut at its first space, so "15 switcherCycleHotkeyActionFactory" gives
        // "15". Whole numbers are compared, so leaving out "1" does not also drop "10" or "11". Of
        // the 47 rows, 43 remain.
        auto number = registration.label.substr(0, registration.label.find(' '));
        if (number != "1" && number != "15" && number != "18" && number != "19") {
            table.push_back(std::move(registration));
        }
    }
    // Starting from the root proves that these services have no dependency on the tracker. A new
    // dependency of that sort in one of them fails here, while the test through the tracker would
    // still pass.
    expectResolves(table, *root);
}

// Each row must be in the tracker and absent from the root. A tracking service that was moved to
// the root might still resolve, so resolving alone would not show that it is in the wrong
// container.
TEST_F(ShellCompositionTest, EveryWindowTrackerRegistrationIsInItsOwnContainerWithItsSharing) {
    launchTracking();
    for (const auto& registration : windowTrackerRegistrations()) {
        SCOPED_TRACE(registration.label);
        EXPECT_TRUE(registration.isRegisteredIn(*tracker));
        // The lookup uses type and name together. For row 1 it means that the root has no
        // scheduler without a name, and for row 9 that it has none named "windowTrackerScheduler".
        EXPECT_FALSE(registration.isRegisteredIn(*root)) << "registered in the root container";
    }
    expectResolves(windowTrackerRegistrations(), *tracker);
}

TEST_F(ShellCompositionTest, ImageStoresResolveOnlyWhereTheImageLoaderIs) {
    launchTracking();
    // Only the presence of the two stores is checked on the tracker. They are resolved further
    // down, through the container of the preloaded assembler, which is why the tracker's table
    // leaves them out.
    EXPECT_TRUE(tracker->hasRegistration<LocalImageStore>());
    EXPECT_TRUE(tracker->hasRegistration<NSImageStore>());
    auto action = tracker->resolve<ShowMixedListSwitcherAction>();
    // The opening action owns an assembler prepared ahead of time, and its container is where the
    // stores can be completed. The local pointer keeps that container alive during the checks.
    auto preloaded = action->immersivePreloadedAssembler().container();
    // Here, too, each resolution makes a new store, so code that needs one store in several places
    // must pass the instance on instead of resolving again.
    expectResolves({reg<LocalImageStore>("76 LocalImageStore", Sharing::perGraph),
                    reg<NSImageStore>("77 NSImageStore", Sharing::perGraph)},
                   *preloaded);
}

TEST_F(ShellCompositionTest, EverySchedulerNameIsTheOneSerialTrackingScheduler) {
    launchTracking();
    // The scheduler without a name is the reference for all the named ones. The table can't show
    // this: a separate scheduler for one name would still be shared with itself and pass its row.
    // A new scheduler name has to be added to the list below as well as to the table.
    auto shared = tracker->resolve<rx::Scheduler>();
    for (const char* name :
         {"windowTrackerScheduler", "timedPermissionCheckerScheduler", "axTabGroupFinderScheduler",
          "tabTrackerScheduler", "tabsUpdateRequestObserverScheduler", "windowTabListChangeObserverScheduler",
          "currentTabsObserverScheduler", "tabGroupFinderRequestObserverScheduler",
          "workspaceChangeObserverScheduler"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(tracker->resolve<rx::Scheduler>(name), shared);
    }
}

TEST_F(ShellCompositionTest, EveryRaiserHasAQueueOfItsOwnAndATabActionTakesTheRaiserOfItsResolution) {
    launchTracking();
    auto first = tracker->resolve<WindowRaiser>();
    auto second = tracker->resolve<WindowRaiser>();
    // Queues are compared by identity, because the labels checked next are the same for both
    // raisers and can't tell them apart.
    EXPECT_NE(first->queue(), second->queue());
    EXPECT_EQ(first->queue()->label(), "MixedListSwitcher.raiserQueue");
    EXPECT_EQ(second->queue()->label(), "MixedListSwitcher.raiserQueue");
    // The action has a queue of its own under another label, besides the queue of the raiser it
    // holds.
    auto tabAction = tracker->resolve<ShowTabAction>();
    EXPECT_EQ(tabAction->queue->label(), "MixedListSwitcher.showTabActionQueue");
    // The action's raiser came from the action's own resolution, so it is not the first raiser
    // resolved above, and work on the two goes to different queues.
    EXPECT_NE(tabAction->windowRaiser->queue(), first->queue());
}

TEST_F(ShellCompositionTest, EachSettingsProtocolReachesTheOneController) {
    launchTracking();
    auto theme = tracker->resolve<ThemeController>();
    // The controller is converted to the protocol type before its type is dropped. With several
    // base classes, each base may start at a different address, so the bare address of the whole
    // controller might differ from that of its GetsTheme part even for one object.
    EXPECT_EQ(std::static_pointer_cast<void>(std::shared_ptr<GetsTheme>(theme)),
              std::static_pointer_cast<void>(tracker->resolve<GetsTheme>()));
    // Identity is shown for the reading side; for the writing side a value is sent through one
    // protocol and read back through the other. It comes back as dark only if both reach the same
    // state.
    tracker->resolve<SetsTheme>()->set(Theme::dark);
    EXPECT_EQ(tracker->resolve<GetsTheme>()->getTheme(), Theme::dark);
    auto sizeMode = tracker->resolve<SizeModeController>();
    EXPECT_EQ(std::static_pointer_cast<void>(std::shared_ptr<GetsSizeMode>(sizeMode)),
              std::static_pointer_cast<void>(tracker->resolve<GetsSizeMode>()));
    // Row 10 is a second way to reach the store of row 21. Both sides are brought to the same base
    // type, so the pointers can be compared directly.
    EXPECT_EQ(tracker->resolve<SortedWindowDataStore>("lastFocusWindowDataStore"),
              std::static_pointer_cast<SortedWindowDataStore>(tracker->resolve<LastFocusWindowDataStore>()));
}

TEST_F(ShellCompositionTest, TheCycleFactoriesAreFoundOnlyByTheirNamesWithTheirDirections) {
    launchTracking();
    // The type has no registration without a name, so a caller that forgets the name finds nothing
    // instead of getting a factory with an arbitrary direction.
    EXPECT_FALSE(root->hasRegistration<SwitcherCycleHotkeyActionFactory>());
    // Both are resolved through the tracker, because they need the action factory that is
    // registered there.
    auto forward =
        tracker->resolve<SwitcherCycleHotkeyActionFactory>(SwitcherCycleHotkeyActionFactory::forwardName);
    auto reverse =
        tracker->resolve<SwitcherCycleHotkeyActionFactory>(SwitcherCycleHotkeyActionFactory::reverseName);
    EXPECT_EQ(forward->direction, CycleDirection::next);
    EXPECT_EQ(reverse->direction, CycleDirection::previous);
    // The two factories are separate objects made for each resolution, yet they hold the same
    // action factory, since row 28 is shared. They differ in direction, not in what performs the
    // cycling.
    EXPECT_EQ(forward->cycleHotkeyActionFactory, reverse->cycleHotkeyActionFactory);
}

TEST_F(ShellCompositionTest, TheHotkeyActionsShareOneOpeningActionOtherThanTheLoadStepsOwn) {
    launchTracking();
    // Registered in the root but resolved through the tracker, because its chain of factories ends
    // in tracking services.
    auto configurator = tracker->resolve<HotkeyConfigurator>();
    // Follows the chain from the configurator through the panel factory and the show-switcher
    // factory to the action that opens the switcher.
    auto panelAction = configurator->switcherPanelHotkeyActionFactory->showSwitcherHotkeyActionFactory
                           ->showWindowSwitcherAction;
    auto cycleAction = tracker->resolve<CycleHotkeyActionFactory>()->showWindowSwitcherAction;
    // Row 16 gives a new action for every resolution, so equal pointers mean that both factories
    // were handed the action of one resolution. If each resolved its own, opening and cycling
    // would work on two different actions.
    EXPECT_EQ(panelAction, cycleAction);
    // The interface must be backed by the mixed-list action; the cast gives null for any other
    // implementation.
    EXPECT_NE(std::dynamic_pointer_cast<ShowMixedListSwitcherAction>(panelAction), nullptr);
    // The configurator is shared and exists by now, so the root can hand it out even though it
    // could not have built it alone. Asking the root first, before tracking supplied the
    // factories, is the case that row 19 is left out for above.
    EXPECT_EQ(configurator, root->resolve<HotkeyConfigurator>());
}

TEST_F(ShellCompositionTest, TheLoadStepGivesTheStatusMenuItsReporter) {
    compose();
    // The menu is taken before launch and the same pointer is used to the end. This works because
    // the menu is shared, so the launch changes this very object.
    auto menu = delegate->assembler().resolver().resolve<StatusMenu>();
    // Before launch there is no reporter to give: it is registered in the window-tracker
    // container, row 71, which is made when tracking starts.
    EXPECT_EQ(menu->displaysExtraneousWindowReporter, nullptr);
    // Set after composing but still before launch, which is early enough for the launch to go on
    // to tracking.
    platform::UserDefaults::standard().set("NotFirstLaunch", platform::Value(true));
    launch();
    EXPECT_NE(menu->displaysExtraneousWindowReporter, nullptr);
    // The menu shown by the status item must be the one that received the reporter; a second menu
    // would be on screen without it.
    EXPECT_EQ(delegate->statusItem()->menu(), menu);
}

}  // namespace
}  // namespace velmar
