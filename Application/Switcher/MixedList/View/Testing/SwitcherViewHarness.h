/*
 * Wires the view model, search, view controller and window controller into one object that a test
 * can open and inspect. A test makes the harness, fills the window store, gets a view model from
 * makeViewModel and passes it to open. Items run from the store through the retriever and searcher
 * to the view model; closing runs back through the recording listener to the window controller.
 * The dependencies are default member initialisers, so they are built in declaration order before
 * the constructor's body joins them.
 */
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Application/DesktopBackground/BlursCGImageImpl.h"
#include "Application/DesktopBackground/GetsDesktopBackgroundForScreen.h"
#include "Application/Model/GetsImagePreviewForDataItem.h"
#include "Application/Model/InstalledApplicationStore.h"
#include "Application/Model/RecordsWindowFocus.h"
#include "Application/Model/SortedWindowDataStore.h"
#include "Application/Model/WindowRaiser.h"
#include "Application/Search/EditDistanceMatrixComputer.h"
#include "Application/Search/EditDistanceMatrixSetComputer.h"
#include "Application/Search/EditDistanceMatrixSetTrimmer.h"
#include "Application/Search/EditDistanceSearcherFactory.h"
#include "Application/Search/EditDistanceSearcherResultComputer.h"
#include "Application/Search/MatrixMatchingIndicesComputer.h"
#include "Application/Search/MixedListEditDistanceSearcherFactory.h"
#include "Application/Search/MixedListEditDistanceSortedSearcher.h"
#include "Application/Search/SwitchableEntitySearcher.h"
#include "Application/Switcher/Hotkey/CycleActiveTracker.h"
#include "Application/Switcher/MixedList/ActionPerformedSubject.h"
#include "Application/Switcher/MixedList/DiscoverableDataSubject.h"
#include "Application/Switcher/MixedList/FilteredMixedListDataItemsRetriever.h"
#include "Application/Switcher/MixedList/GetsInitialViewType.h"
#include "Application/Switcher/MixedList/ItemHighlightedSubject.h"
#include "Application/Switcher/MixedList/MixedListDataItemShower.h"
#include "Application/Switcher/MixedList/SwitcherShouldCloseListener.h"
#include "Application/Switcher/MixedList/Testing/MixedListFakes.h"
#include "Application/Switcher/MixedList/View/Image/CGImageLoader.h"
#include "Application/Switcher/MixedList/View/Image/FixedSizeLocalImageStore.h"
#include "Application/Switcher/MixedList/View/Image/FixedSizeNSImageStore.h"
#include "Application/Switcher/MixedList/View/Immersive/ImmersiveOpener.h"
#include "Application/Switcher/MixedList/View/Immersive/ImmersiveViewController.h"
#include "Application/Switcher/MixedList/View/Immersive/ScreenWithMouseRetriever.h"
#include "Application/Switcher/MixedList/View/MixedListViewModel.h"
#include "Application/Switcher/MixedList/View/MixedListWindowController.h"
#include "Application/Theme/GetsSearchMatchStyle.h"
#include "Application/Theme/GetsSizeMode.h"
#include "Application/Theme/GetsTheme.h"
#include "Application/Util/AccessibilityAPI.h"
#include "Frameworks/Analytics/Testing/RecordingAnalyticsEventTracker.h"
#include "Platform/UI/Windows/Application.h"
#include "Platform/UI/Windows/Window.h"
#include "Support/Logging/Testing/RecordingLogger.h"
#include "Support/Rx/ConcurrentDispatchQueueScheduler.h"
#include "Support/Rx/SerialDispatchQueueScheduler.h"

namespace velmar::testing::views {

// Appearance settings a test sets directly.
class FixedAppearance final : public GetsTheme, public GetsSearchMatchStyle, public GetsSizeMode {
public:
    // The getters read the public fields at the time of the call, so a change made by a test
    // counts from the next query on; nothing is announced.
    Theme getTheme() const override { return theme; }
    SearchMatchStyle getSearchMatchStyle() const override { return matchStyle; }
    SizeMode getSizeMode() const override { return sizeMode; }

    Theme theme = Theme::light;
    SearchMatchStyle matchStyle = SearchMatchStyle::underlineMatching;
    SizeMode sizeMode = SizeMode::fullscreen();
};

// Closes through the window controller, as the switcher's own listener does, and counts the asks.
class RecordingCloseListener final : public SwitcherShouldCloseListener {
public:
    void switcherShouldClose(bool actionComplete) override {
        // Recorded before the close, so the ask is counted even when no controller is set yet or
        // it is already gone.
        calls.push_back(actionComplete);
        if (auto controller = windowController.lock()) {
            controller->close(actionComplete);
        }
    }

    // Weak because the controller is built over a view controller that is itself given this
    // listener; a strong pointer could close an ownership cycle.
    std::weak_ptr<MixedListWindowController> windowController;
    std::vector<bool> calls;
};

class RecordingFocus final : public RecordsWindowFocus {
public:
    void recordFocus(const Window& window) override { focused.push_back(window.windowID); }
    std::vector<WindowID> focused;
};

// Picture streams per window that a test feeds by hand; counts the subscriptions each stream got.
class ManualImagePreviews final : public GetsImagePreviewForDataItem {
public:
    std::optional<rx::Observable<WindowImage>> getImagePreview(const MixedListDataItem& item) override {
        const auto* window = dynamic_cast<const WindowMixedListDataItem*>(&item);
        if (!window) {
            return std::nullopt;
        }
        WindowID id = window->window->windowID;
        auto& subject = subjectFor(id);
        // The closure gets its own copies of the subject and of the shared pointer to the counts,
        // and no pointer to this object, so it does not depend on the fake staying alive.
        auto counts = subscriptions;
        return rx::Observable<WindowImage>::create([subject, counts, id](const rx::Observer<WindowImage>& observer) {
            // Counting happens per subscription, not per getImagePreview call, and before the
            // subject is joined, so an observer handed a kept picture at once already finds itself
            // counted.
            ++(*counts)[id];
            return subject.asObservable().subscribe(observer);
        });
    }

    void send(WindowID window, WindowImage image) { subjectFor(window).onNext(std::move(image)); }
    // Keeps the latest picture for a later subscriber.
    rx::ReplaySubject<WindowImage>& subjectFor(WindowID window) {
        // Makes the stream on first use, from either side, so a test may send before anyone
        // subscribes. The buffer holds one picture: after sending A and then B to window 7, a new
        // subscriber gets B alone.
        auto found = subjects.find(window);
        if (found == subjects.end()) {
            found = subjects.emplace(window, rx::ReplaySubject<WindowImage>::create(1)).first;
        }
        return found->second;
    }
    // Looks up with find, so asking about a window nobody has subscribed to gives 0 and adds no
    // entry.
    int subscriptionsOf(WindowID window) const {
        auto found = subscriptions->find(window);
        return found == subscriptions->end() ? 0 : found->second;
    }

    std::map<WindowID, rx::ReplaySubject<WindowImage>> subjects;
    std::shared_ptr<std::map<WindowID, int>> subscriptions = std::make_shared<std::map<WindowID, int>>();
};

class NoDesktopBackground final : public GetsDesktopBackgroundForScreen {
public:
    std::optional<platform::Bitmap> desktopBackground(const platform::screen::Screen&) override {
        return std::nullopt;
    }
};

// A window that can be key without a title bar, as the switcher's window can.
class KeyableWindow : public platform::ui::Window {
public:
    using Window::Window;
    bool canBecomeKeyWindow() const override { return true; }
    bool canBecomeMainWindow() const override { return true; }
};

// The switcher's window and views composed over a list of windows that a test gives, with fakes at
// the edges (appearance, picture streams, analytics, focus records). Needs deterministic dispatch
// and the headless desktop (a fresh application object is made here).
struct SwitcherViewHarness {
    // With no arguments the harness runs on fakeStore and fresh manual streams. When a store is
    // passed in, the harness reads that one and fakeStore feeds nothing. To send pictures, pass a
    // ManualImagePreviews and keep the pointer, since the member has only the interface type.
    explicit SwitcherViewHarness(std::shared_ptr<GetsImagePreviewForDataItem> previews =
                                     std::make_shared<ManualImagePreviews>(),
                                 std::shared_ptr<SortedWindowDataStore> store = nullptr)
        : store(store ? std::move(store) : fakeStore), previews(std::move(previews)) {
        // Must come before the view controller and the window are made, so that both start out
        // under the new application object.
        platform::ui::Application::reset();
        // this->previews is the member: the parameter of the same name has been moved from by now.
        // closeListener is passed for two parameters, so asks through either end in the same
        // record.
        viewController = std::make_shared<ImmersiveViewController>(
            layout,
            ImmersiveCollectionViewDataSource::Factory{
                TwoLinesWithAvatarIconCollectionViewItem::Factory{appearance, appearance}, nsImageStore,
                localImageStore, trackingAreaEnabledSubject.asObservable()},
            closeListener, itemHighlightedSubject, this->previews, std::make_shared<NoDesktopBackground>(),
            std::make_shared<BlursCGImageImpl>(), benchmarker, appearance, closeListener, log);
        window = platform::ui::Window::withContentViewController<KeyableWindow>(viewController);
        windowController = std::make_shared<MixedListWindowController>(log, trackingAreaEnabledSubject,
                                                                       viewController, window);
        windowController->cycleActiveTracker = cycleActiveTracker;
        windowController->analyticsEventTracker = analytics;
        // Called by hand, after the cycle tracker and analytics are assigned, because the window
        // is handed over ready-made.
        windowController->windowDidLoad();
        // From here on an ask to close is passed to the window controller; before this line the
        // listener only records.
        closeListener->windowController = windowController;
        opener = ImmersiveOpener{windowController, std::make_shared<ScreenWithMouseRetriever>(), viewController,
                                 tabsUpdateRequestObserver, activeApplicationRetriever, log};
    }

    std::shared_ptr<MixedListViewModel> makeViewModel(SwitcherType switcherType,
                                                      InitialAction initialAction,
                                                      bool previewsOn = true) {
        // Both the searcher and the view model are given the window item type alone, so tabs and
        // applications are not asked for although the retriever has sources for them.
        auto searcher = std::make_shared<MixedListEditDistanceSortedSearcher>(
            std::make_shared<MixedListEditDistanceSearcherFactory>(retriever, editDistanceSearcherFactory),
            ItemTypes{ItemType::window}, ItemFilters{});
        auto switchable = std::make_shared<SwitchableEntitySearcher>(searcher);
        // A type that is not a panel starts as cycle here, whatever else it may be.
        hotkey::SwitcherViewTypeName viewType =
            switcherType.isPanel() ? hotkey::SwitcherViewTypeName::panel : hotkey::SwitcherViewTypeName::cycle;
        PreviewViewEnabledConfiguration::Map previewMap;
        // One flag covers the four view types, so the preview setting stays the same when a test
        // moves from one to another, say from panel to search.
        for (auto type : {hotkey::SwitcherViewTypeName::panel, hotkey::SwitcherViewTypeName::search,
                          hotkey::SwitcherViewTypeName::cycle, hotkey::SwitcherViewTypeName::drillDown}) {
            previewMap[type] = previewsOn;
        }
        return std::make_shared<MixedListViewModel>(
            switcherType.isPanel(), ItemTypes{ItemType::window}, ItemFilters{}, ItemTypes{ItemType::window},
            ItemFilters{}, ItemTypes{ItemType::window}, ItemFilters{}, retriever, switchable, switchable, shower,
            switcherType, initialAction, discoverableDataSubject, actionPerformedSubject, log, benchmarker,
            PreviewViewEnabledConfiguration(previewMap), std::make_shared<StaticGetsInitialViewType>(viewType));
    }

    // One opening, as the opening action does it.
    void open(const std::shared_ptr<MixedListViewModel>& viewModel) {
        // The view model must be in place before opener.open(), which was given this view
        // controller. The same object also serves as discoversIfSearching. Switcher type and open
        // time are set here once the opener has returned, so code running inside it cannot count
        // on these two assignments.
        viewController->viewModel = viewModel;
        windowController->discoversIfSearching = viewModel;
        opener.open();
        windowController->switcherType = viewModel->switcherType();
        windowController->openTime = dispatch::now();
    }

    // Kept under its concrete type so that tests can fill it, and declared before store, whose
    // initialiser may take it.
    std::shared_ptr<testing::FakeSortedWindowDataStore> fakeStore = std::make_shared<testing::FakeSortedWindowDataStore>();
    // Holds the store passed in or else fakeStore. The retriever below copies this pointer when it
    // is built, so assigning another one later does not reach it.
    std::shared_ptr<SortedWindowDataStore> store;
    std::shared_ptr<GetsImagePreviewForDataItem> previews;
    std::shared_ptr<logging::RecordingLogger> log = std::make_shared<logging::RecordingLogger>();
    std::shared_ptr<const LoggingBenchmarker> benchmarker = std::make_shared<LoggingBenchmarker>(LoggingBenchmarker{log});
    std::shared_ptr<FixedAppearance> appearance = std::make_shared<FixedAppearance>();
    std::shared_ptr<CGImageLoader> cgImageLoader = std::make_shared<CGImageLoader>();
    rx::SchedulerRef imageLoaderScheduler =
        rx::ConcurrentDispatchQueueScheduler::make(dispatch::QoS::userInteractive);
    std::shared_ptr<FixedSizeNSImageStore> nsImageStore =
        std::make_shared<FixedSizeNSImageStore>(cgImageLoader, imageLoaderScheduler);
    std::shared_ptr<FixedSizeLocalImageStore> localImageStore =
        std::make_shared<FixedSizeLocalImageStore>(cgImageLoader, imageLoaderScheduler);
    // Joins window and cells: the window controller is given the subject and the cell factory its
    // observable. A PublishSubject keeps nothing for late subscribers, so a cell that subscribes
    // after a value was sent does not get it.
    rx::PublishSubject<bool> trackingAreaEnabledSubject;
    std::shared_ptr<MixedListCollectionViewLayout> layout = std::make_shared<MixedListCollectionViewLayout>();
    std::shared_ptr<RecordingCloseListener> closeListener = std::make_shared<RecordingCloseListener>();
    std::shared_ptr<ItemHighlightedSubject> itemHighlightedSubject = std::make_shared<ItemHighlightedSubject>();
    std::shared_ptr<CycleActiveTracker> cycleActiveTracker = std::make_shared<CycleActiveTracker>();
    std::shared_ptr<analytics::RecordingAnalyticsEventTracker> analytics =
        std::make_shared<analytics::RecordingAnalyticsEventTracker>();
    std::shared_ptr<TabsUpdateRequestObserver> tabsUpdateRequestObserver =
        std::make_shared<TabsUpdateRequestObserver>(5.0, rx::SerialDispatchQueueScheduler::make("tabs"));
    std::shared_ptr<ActiveApplicationRetriever> activeApplicationRetriever = std::make_shared<ActiveApplicationRetriever>();

    // Uses store and activeApplicationRetriever, so it must stay declared after them. Windows and
    // tabs are drawn from the same store.
    std::shared_ptr<FilteredMixedListDataItemsRetriever> retriever = std::make_shared<FilteredMixedListDataItemsRetriever>(
        std::make_shared<WindowMixedListDataItemRetriever>(
            WindowMixedListDataItemRetriever{store, std::make_shared<testing::FakeWindowWorkspacesRetriever>()}),
        std::make_shared<InstalledApplicationMixedListDataItemRetriever>(
            std::make_shared<InstalledApplicationStore>(nullptr)),
        std::make_shared<TabMixedListDataItemRetriever>(
            TabMixedListDataItemRetriever{store, std::make_shared<testing::FakeWindowWorkspacesRetriever>()}),
        activeApplicationRetriever,
        std::make_shared<testing::FakeActiveWorkspacesRetriever>());
    std::shared_ptr<EditDistanceSearcherFactory> editDistanceSearcherFactory = std::make_shared<EditDistanceSearcherFactory>(
        std::make_shared<EditDistanceMatrixSetComputer>(std::make_shared<EditDistanceMatrixComputer>()),
        std::make_shared<EditDistanceMatrixSetTrimmer>(),
        std::make_shared<EditDistanceSearcherResultComputer>(std::make_shared<MatrixMatchingIndicesComputer>()),
        rx::SerialDispatchQueueScheduler::make("editDistanceSearcherScheduler", dispatch::QoS::userInteractive));
    std::shared_ptr<RecordingFocus> focus = std::make_shared<RecordingFocus>();
    // Showing an item can be followed in a test: the close listener, analytics, focus and log
    // handed over here are the recording objects above.
    std::shared_ptr<MixedListDataItemShower> shower = std::make_shared<MixedListDataItemShower>(MixedListDataItemShower{
        std::make_shared<WindowRaiser>(dispatch::Queue::serial("MixedListSwitcher.raiserQueue"),
                                       std::make_shared<AccessibilityAPI>(nullptr, log)),
        nullptr, closeListener, analytics, focus, log});
    std::shared_ptr<DiscoverableDataSubject> discoverableDataSubject = std::make_shared<DiscoverableDataSubject>();
    std::shared_ptr<ActionPerformedSubject> actionPerformedSubject = std::make_shared<ActionPerformedSubject>();

    // Null until the constructor's body fills them, so no initialiser above may use them.
    std::shared_ptr<ImmersiveViewController> viewController;
    std::shared_ptr<platform::ui::Window> window;
    std::shared_ptr<MixedListWindowController> windowController;
    ImmersiveOpener opener;
};

}  // namespace velmar::testing::views
