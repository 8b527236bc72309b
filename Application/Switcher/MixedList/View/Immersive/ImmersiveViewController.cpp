/*
 * Runs the switcher's view: it builds the view tree in code, fills the item list, turns keys and
 * pointer events into view model calls and shows a preview of the highlighted item. Input takes a
 * round trip: a key or a hover sends a direction to the view model, and the highlight changes when
 * a select action comes back through Binding::perform. Highlighting queues a picture stream in
 * imagePreviews_, which the pipeline from bindImagePreviews samples and paints on the main thread.
 * Every opening needs loadData() first; switcherDidHide() stops the previews until the next
 * loadData() binds them again.
 */
#include "Application/Switcher/MixedList/View/Immersive/ImmersiveViewController.h"

#include <algorithm>
#include <cmath>

#include "Application/Switcher/MixedList/Analytics/OpenItemAnalyticsEvent.h"
#include "Application/Switcher/MixedList/SwitcherShouldCloseListener.h"
#include "Application/Switcher/MixedList/View/LayerShadows.h"
#include "Application/Switcher/MixedList/View/MixedListViewModel.h"
#include "Platform/UI/Resources/Bindings.h"
#include "Platform/UI/Resources/Nib.h"
#include "Platform/UI/Windows/Window.h"
#include "Platform/UI/Windows/WindowPresenter.h"
#include "Support/Dispatch/Clock.h"
#include "Support/Rx/CurrentThreadScheduler.h"
#include "Support/Rx/MainScheduler.h"
#include "Support/Rx/SerialDispatchQueueScheduler.h"
#include "Support/Rx/Timer.h"

namespace velmar {

using platform::Color;
using platform::Rect;
using namespace platform::ui;

namespace {

// Key codes of the keys the switcher takes for itself.
constexpr std::uint16_t keyLeftArrow = 123;
constexpr std::uint16_t keyRightArrow = 124;
constexpr std::uint16_t keyDownArrow = 125;
constexpr std::uint16_t keyUpArrow = 126;
constexpr std::uint16_t keyEscape = 53;

// Seconds since 1970 on the dispatch clock, in the platform's default decimal text.
std::string timestamp() {
    return defaultDecimalText(dispatch::wallClockSeconds());
}

// The root view keeps the switcher's parts placed when the window takes a screen's size.
class ImmersiveRootView final : public View {
public:
    using View::View;
    // Public because applySizeMode() also calls it directly: a new size mode moves the wrapper
    // although the root's own frame has not changed.
    std::function<void()> onResize;

protected:
    // The base class handles the change first, so the callback lays out from the new bounds.
    void frameDidChange(Rect oldFrame) override {
        View::frameDidChange(oldFrame);
        if (onResize) {
            onResize();
        }
    }
};

// Builds the view tree that stands in for a nib file. The frames given here are starting values;
// onResize below replaces those of the wrapper and its contents as soon as the root changes size.
// Within the wrapper the order of addSubview calls is the stacking order: the effect view lies at
// the back, the shadow view under the list, and the "No preview" label over the preview.
void buildImmersiveViewControllerNib(NibLoader& nib) {
    auto controller = nib.ownerAs<ImmersiveViewController>();
    auto root = nib.make<ImmersiveRootView>(Rect(0, 0, 1440, 900));
    root->setIdentifier("immersiveRoot");
    auto background = nib.make<View>(Rect(0, 0, 1440, 900));
    background->setWantsLayer(true);
    auto wrapper = nib.make<View>(Rect(0, 0, 1440, 900));
    wrapper->setIdentifier("wrapperView");
    wrapper->setWantsLayer(true);
    wrapper->layer()->setBorderColor(Color::grey(1.0, 0.2));
    auto effect = nib.make<VisualEffectView>(Rect(0, 0, 1440, 900));
    effect->setMaterial(VisualEffectMaterial::ultraDark);
    auto searchBox = nib.make<View>(Rect(40, 836, 420, 36));
    // The box and the text field are siblings with the same frame, not parent and child, so each
    // can be hidden or faded without the other.
    searchBox->setWantsLayer(true);
    auto search = nib.make<TextField>(Rect(40, 836, 420, 36));
    search->setIdentifier("searchTextField");
    search->setFont(platform::Font::systemFont(20));
    search->setTextColor(Color::white());
    search->setBezeled(false);
    search->setPlaceholderString("Search");
    auto shadow = nib.make<View>(Rect(40, 40, 420, 780));
    shadow->setWantsLayer(true);
    shadow->layer()->setBackgroundColor(Color::white());
    auto scroll = nib.make<ScrollView>(Rect(40, 40, 420, 780));
    scroll->setIdentifier("itemsScrollView");
    scroll->setWantsLayer(true);
    scroll->setHasVerticalScroller(true);
    scroll->setAutohidesScrollers(true);
    auto collection = nib.make<CollectionView>(Rect(0, 0, 420, 780));
    collection->setIdentifier("mixedListCollectionView");
    collection->setSelectable(true);
    scroll->setDocumentView(collection);
    auto preview = nib.make<View>(Rect(500, 40, 900, 832));
    preview->setIdentifier("imagePreviewView");
    preview->setWantsLayer(true);
    auto noPreview = TextField::label("No preview available", Rect(500, 440, 900, 30));
    noPreview->setIdentifier("noPreviewAvailableView");
    noPreview->setTextColor(Color::grey(1.0, 0.6));
    noPreview->setFont(platform::Font::systemFont(18));
    noPreview->setAlignment(platform::TextAlignment::center);
    noPreview->setHidden(true);

    root->addSubview(background);
    root->addSubview(wrapper);
    wrapper->addSubview(effect);
    wrapper->addSubview(searchBox);
    wrapper->addSubview(search);
    wrapper->addSubview(shadow);
    wrapper->addSubview(scroll);
    wrapper->addSubview(preview);
    wrapper->addSubview(noPreview);

    nib.connectOwner("view", root);
    nib.connectOwner("backgroundView", background);
    nib.connectOwner("wrapperView", wrapper);
    nib.connectOwner("visualEffectView", effect);
    nib.connectOwner("itemsScrollView", scroll);
    nib.connectOwner("searchBox", searchBox);
    nib.connectOwner("searchTextField", search);
    nib.connectOwner("mixedListCollectionView", collection);
    nib.connectOwner("imagePreviewView", preview);
    nib.connectOwner("itemsScrollViewShadow", shadow);
    nib.connectOwner("noPreviewAvailableView", noPreview);

    // Both are held weakly: the root owns this callback, so a strong reference to the root would
    // keep it alive forever, and one to the controller would do the same through the controller's
    // view.
    std::weak_ptr<ImmersiveViewController> weakController = controller;
    std::weak_ptr<ImmersiveRootView> weakRoot = root;
    root->onResize = [weakController, weakRoot] {
        auto controller = weakController.lock();
        auto root = weakRoot.lock();
        // The other outlets are used below without a check; they are connected in the same run of
        // this builder as wrapperView, before the callback is set.
        if (!controller || !root || !controller->wrapperView) {
            return;
        }
        // The wrapper between the size-mode limits: all of the view for full screen, the given
        // fractions of it, centred, for a relative mode.
        Rect bounds = root->bounds();
        Rect wrapperFrame = bounds;
        if (auto mode = controller->displayedSizeMode(); mode && mode->isRelative()) {
            // Example: scales 0.8 and 0.5 in a 1440 x 900 root give a 1152 x 450 wrapper at (144,
            // 225). Clamping keeps the wrapper from growing past the root or getting a negative
            // size.
            double width = std::clamp(mode->widthScale(), 0.0, 1.0) * bounds.width();
            double height = std::clamp(mode->heightScale(), 0.0, 1.0) * bounds.height();
            wrapperFrame = Rect((bounds.width() - width) / 2, (bounds.height() - height) / 2, width, height);
        }
        controller->backgroundView->setFrame(bounds);
        controller->wrapperView->setFrame(wrapperFrame);
        double width = wrapperFrame.width();
        double height = wrapperFrame.height();
        // Example for a 1440 x 900 wrapper: the margin is min(40, 900 / 20 = 45) = 40, the list
        // width 460.8 is capped at 460, and the list height is 900 - 80 - 36 - 16 = 768. The list
        // then spans y 40 to 808, and the search field starts at 824, 16 points above it. The
        // max(0, ...) calls keep tiny windows from producing negative sizes.
        double margin = std::min(40.0, std::max(0.0, std::min(width, height) / 20));
        double listWidth = std::clamp(width * 0.32, 0.0, 460.0);
        double searchHeight = 36;
        double listHeight = std::max(0.0, height - 2 * margin - searchHeight - 16);
        controller->visualEffectView->setFrame(Rect(0, 0, width, height));
        controller->searchBox->setFrame(Rect(margin, height - margin - searchHeight, listWidth, searchHeight));
        controller->searchTextField->setFrame(Rect(margin, height - margin - searchHeight, listWidth, searchHeight));
        controller->itemsScrollViewShadow->setFrame(Rect(margin, margin, listWidth, listHeight));
        controller->itemsScrollView->setFrame(Rect(margin, margin, listWidth, listHeight));
        // One margin left of the list and one between list and preview. In the 1440 x 900 example
        // the preview starts at x = 540 and is 860 wide and 820 high, and the 30 point label is
        // centred on its middle at y = 450.
        double previewX = margin * 2 + listWidth;
        Rect previewFrame(previewX, margin, std::max(0.0, width - previewX - margin), std::max(0.0, height - 2 * margin));
        controller->imagePreviewView->setFrame(previewFrame);
        controller->noPreviewAvailableView->setFrame(
            Rect(previewFrame.origin.x, previewFrame.midY() - 15, previewFrame.width(), 30));
        if (auto layer = controller->itemsScrollViewShadow->layer()) {
            applyShadow(*layer, 2, 2);
        }
    };
}

// The variable exists to run the registration during static initialisation, so the nib is known
// under nibName before a controller is constructed with that name.
[[maybe_unused]] const bool immersiveViewControllerNibRegistered = [] {
    Nib::registerNib(ImmersiveViewController::nibName, buildImmersiveViewControllerNib);
    return true;
}();

}  // namespace

// The steps that read the view model's own types.
struct ImmersiveViewController::Binding {
    using SelectAction = MixedListViewModel::SelectAction;

    // Replaces the shown list with a new one and then follows the select actions that belong to
    // it. Runs for each list the view model emits, so several times per opening while the user
    // searches.
    static void handleList(ImmersiveViewController& self,
                           const MixedListData& data,
                           const rx::Observable<SelectAction>& selectActions) {
        const auto& factory = self.immersiveCollectionViewDataSourceFactory_;
        auto dataSource = std::make_shared<ImmersiveCollectionViewDataSource>(
            data, factory.twoLinesWithAvatarIconCollectionViewItemFactory, factory.nsImageStore,
            factory.localImageStore, factory.trackingAreaEnabledObservable);
        auto owner = self.self<ImmersiveViewController>();
        // Held weakly: the view controller keeps the data source, which keeps these.
        std::weak_ptr<ImmersiveViewController> weakOwner = owner;
        dataSource->onMouseEntered = [weakOwner](const Event& event, const IndexPath& indexPath) {
            if (auto owner = weakOwner.lock()) {
                owner->itemMouseEntered(event, indexPath);
            }
        };
        dataSource->onItemClicked = [weakOwner](const Event& event, const IndexPath& indexPath) {
            if (auto owner = weakOwner.lock()) {
                owner->itemClicked(event, indexPath);
            }
        };
        // Dropping the old subscription comes first: an index from the previous list's actions
        // must not be applied to the new list.
        self.selectionActionDisposeBag_.emplace();
        // Set before the subscription below, because an action may arrive while subscribing and
        // perform() checks its index against this data source.
        self.dataSource_ = dataSource;
        auto collectionView = self.mixedListCollectionView.get();
        // A new list starts without a selection, so its first highlight is always a change: the
        // cell is marked and the preview follows the new item even at an index already selected.
        collectionView->setSelectionIndexPaths({});
        collectionView->setDataSource(dataSource);
        self.log_->info([] { return "showSwitcherTimer datasource set: " + timestamp(); }, "loadData()");
        self.log_->debug([&] { return "created dataSource with " + std::to_string(data.data.size()) + " items"; },
                         "loadData()");
        std::weak_ptr<ImmersiveViewController> weakSelf = owner;
        selectActions
            .subscribe([weakSelf](const SelectAction& action) {
                auto self = weakSelf.lock();
                if (!self) {
                    return;
                }
                self->log_->debug([&] { return "Selection action: " + action.description(); }, "loadData()");
                perform(*self, action);
            })
            .disposed(*self.selectionActionDisposeBag_);
    }

    // Carries out one action of the view model. A close sets shouldKeepClosed before telling the
    // listener; ImmersiveOpener reads that flag after loadData() and then leaves the window
    // unshown.
    static void perform(ImmersiveViewController& self, const SelectAction& action) {
        switch (action.kind()) {
            case SelectAction::Case::none:
                return;
            case SelectAction::Case::close:
                self.shouldKeepClosed = true;
                if (self.cancelledListener_) {
                    self.cancelledListener_->switcherShouldClose(false);
                }
                return;
            case SelectAction::Case::select:
                break;
        }
        // The index is read only here, once none and close have returned, since it is dereferenced
        // without a check.
        int index = *action.index();
        // An index outside the current list is ignored: with 3 items, -1 and 3 are dropped and 0
        // to 2 pass. The sign is tested before the cast, which would turn a negative number into a
        // huge one.
        if (!self.dataSource_ || index < 0 ||
            static_cast<std::size_t>(index) >= self.dataSource_->mixedListData().data.size()) {
            return;
        }
        auto collectionView = self.mixedListCollectionView.get();
        std::set<IndexPath> newSelection{IndexPath::forItem(index)};
        std::set<IndexPath> oldSelection = collectionView->selectionIndexPaths();
        collectionView->setSelectionIndexPaths(newSelection);
        // Example: going from item 2 to item 5 gives leaving {2} and arriving {5}. Selecting 5
        // again gives two empty sets, so neither the marks nor the preview change, yet the list
        // still scrolls and the highlight event is still published. set_difference needs sorted
        // input, which std::set provides.
        std::set<IndexPath> leaving;
        std::set<IndexPath> arriving;
        std::set_difference(oldSelection.begin(), oldSelection.end(), newSelection.begin(), newSelection.end(),
                            std::inserter(leaving, leaving.end()));
        std::set_difference(newSelection.begin(), newSelection.end(), oldSelection.begin(), oldSelection.end(),
                            std::inserter(arriving, arriving.end()));
        self.unhighlightItems(leaving);
        self.highlightItems(arriving);
        collectionView->scrollToItems(newSelection, scrollposition::nearestHorizontalEdge);
        const auto& list = self.dataSource_->mixedListData();
        self.itemHighlightedSubject_->publishSubject.onNext(
            ItemHighlightedSubject::HighlightEvent{list.data[static_cast<std::size_t>(index)], list.source});
    }
};

ImmersiveViewController::ImmersiveViewController(
    std::shared_ptr<MixedListCollectionViewLayout> mixedListCollectionViewLayout,
    ImmersiveCollectionViewDataSource::Factory immersiveCollectionViewDataSourceFactory,
    std::shared_ptr<SwitcherShouldCloseListener> cancelledListener,
    std::shared_ptr<ItemHighlightedSubject> itemHighlightedSubject,
    std::shared_ptr<GetsImagePreviewForDataItem> getsImagePreviewForDataItem,
    std::shared_ptr<GetsDesktopBackgroundForScreen> getsDesktopBackgroundForScreen,
    std::shared_ptr<BlursCGImage> blursCGImage,
    std::shared_ptr<const LoggingBenchmarker> loggingBenchmarker,
    std::shared_ptr<GetsSizeMode> getsSizeMode,
    std::shared_ptr<SwitcherShouldCloseListener> switcherShouldCloseListener,
    std::shared_ptr<logging::Logger> log)
    : ViewController(nibName),
      mixedListCollectionViewLayout_(std::move(mixedListCollectionViewLayout)),
      immersiveCollectionViewDataSourceFactory_(std::move(immersiveCollectionViewDataSourceFactory)),
      cancelledListener_(std::move(cancelledListener)),
      itemHighlightedSubject_(std::move(itemHighlightedSubject)),
      getsImagePreviewForDataItem_(std::move(getsImagePreviewForDataItem)),
      getsDesktopBackgroundForScreen_(std::move(getsDesktopBackgroundForScreen)),
      blursCGImage_(std::move(blursCGImage)),
      loggingBenchmarker_(std::move(loggingBenchmarker)),
      getsSizeMode_(std::move(getsSizeMode)),
      switcherShouldCloseListener_(std::move(switcherShouldCloseListener)),
      log_(std::move(log)) {}

// The monitor is removed from the application object it was added to, held weakly in case that
// object has gone first. If the view was never loaded there is no monitor and nothing to remove.
ImmersiveViewController::~ImmersiveViewController() {
    if (auto application = monitorOwner_.lock(); application && keyMonitor_) {
        application->removeMonitor(keyMonitor_);
    }
}

// One-time setup of the views once the outlets are connected. What must start anew at each opening
// belongs in loadData() instead.
void ImmersiveViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    if (auto layer = backgroundView->layer()) {
        layer->setBackgroundColor(Color::black());
    }
    backgroundView->setHidden(true);
    // Clips the contents to the wrapper's outline, which matters for the rounded corners that
    // applySizeMode() gives it in a relative mode.
    wrapperView->layer()->setMasksToBounds(true);
    mixedListCollectionViewLayout_->itemHeight = 64;
    auto collectionView = mixedListCollectionView.get();
    collectionView->setAllowsMultipleSelection(false);
    collectionView->setCollectionViewLayout(mixedListCollectionViewLayout_);
    collectionView->setDelegate(self<ImmersiveViewController>());
    if (auto layer = itemsScrollView->layer()) {
        layer->setMasksToBounds(true);
        layer->setCornerRadius(2);
    }
    if (auto layer = itemsScrollViewShadow->layer()) {
        applyShadow(*layer, 2, 2);
    }
    // Hiding the box leaves the search field itself visible; loadData() controls the field through
    // its alpha value.
    searchBox->setHidden(true);
    if (auto layer = searchBox->layer()) {
        layer->setBackgroundColor(Color::white());
        layer->setCornerRadius(2);
        applyShadow(*layer, 10);
    }
    searchTextField->setDelegate(self<ImmersiveViewController>());
    if (auto layer = imagePreviewView->layer()) {
        layer->setContentsGravity(ContentsGravity::resizeAspect);
        applyShadow(*layer, 4);
    }
    // The application keeps the monitor's closure, so a strong reference here would keep the
    // controller alive and its destructor, which removes the monitor, would not run.
    std::weak_ptr<ImmersiveViewController> weakSelf = self<ImmersiveViewController>();
    monitorOwner_ = Application::shared();
    keyMonitor_ = Application::shared()->addLocalMonitorForEvents(
        eventMaskKeyDown, [weakSelf](const Event& event) -> std::optional<Event> {
            auto self = weakSelf.lock();
            if (!self) {
                return event;
            }
            return self->handleKeyDown(event);
        });
}

// Prepares one opening: resets the per-opening state, subscribes to the view model, starts it with
// viewLoaded() and binds the preview pipeline last. Calling it again is the normal case and
// replaces the subscriptions of the call before.
void ImmersiveViewController::loadData() {
    log_->info([] { return "showSwitcherTimer viewController.loadDate(): " + timestamp(); }, "loadData()");
    // Emptied before the new text subscription is made, so the new search does not begin with the
    // text of the previous opening.
    searchTextField->setStringValue("");
    // A new subject forgets the last stream of the previous opening. Its buffer of 1 keeps the
    // newest stream queued while viewLoaded() runs, when bindImagePreviews() has not subscribed
    // yet; without it the first highlighted item could miss its preview.
    imagePreviews_ = rx::ReplaySubject<ImageStream>::create(1);
    // Replacing the bag disposes the subscriptions of the previous loadData(), which would
    // otherwise handle every text change and list a second time.
    disposeBag_.emplace();
    std::weak_ptr<ImmersiveViewController> weakSelf = self<ImmersiveViewController>();

    searchTextField->rxText()
        .subscribe([weakSelf](const std::optional<std::string>& text) {
            auto self = weakSelf.lock();
            if (self && self->viewModel) {
                self->viewModel->searchTextChanged(text.value_or(""));
            }
        })
        .disposed(*disposeBag_);

    auto model = viewModel;
    if (model) {
        model->levelObservable()
            .observeOn(rx::CurrentThreadScheduler::instance())
            .subscribe([](const MixedListViewModel::Level&) {})
            .disposed(*disposeBag_);
        std::weak_ptr<TextField> weakField = searchTextField.get();
        model->clearTextField()
            .subscribe([weakField](const rx::Unit&) {
                if (auto field = weakField.lock()) {
                    field->setStringValue("");
                }
            })
            .disposed(*disposeBag_);
        // Without search the field is made transparent, not hidden.
        searchTextField->setAlphaValue(model->showsSearch() ? 1.0 : 0.0);
    }

    auto benchmark = loggingBenchmarker_->startBenchmark();
    // Taken before subscribing, so the logged time covers the subscription as well as the work in
    // viewLoaded().
    auto firstResultStart = dispatch::now();

    if (model) {
        // Shared state because the closure is const and may be copied; a plain captured bool could
        // not be changed in it.
        auto first = std::make_shared<bool>(true);
        // The current-thread scheduler adds no hop to another thread: a list that the model emits
        // synchronously from viewLoaded() is handled before loadData() returns. ImmersiveOpener
        // depends on this when it checks shouldKeepClosed right after the call.
        model->mixedListData()
            .subscribeOn(rx::CurrentThreadScheduler::instance())
            .observeOn(rx::CurrentThreadScheduler::instance())
            .subscribe([weakSelf, first, firstResultStart](const MixedListViewModel::ListAndSelection& pair) {
                auto self = weakSelf.lock();
                if (!self) {
                    return;
                }
                if (*first) {
                    *first = false;
                    self->log_->debug(
                        [&] {
                            return "Time for first result: " +
                                   defaultDecimalText(dispatch::toSeconds(dispatch::now() - firstResultStart));
                        },
                        "loadData()");
                }
                Binding::handleList(*self, pair.data, pair.selectAction);
            })
            .disposed(*disposeBag_);
        // Called after all the subscriptions above, so nothing the model emits in response is
        // missed.
        model->viewLoaded();
    }
    benchmark.record("loadData: Called viewLoaded()");
    bindImagePreviews();
}

// Ends the preview pipeline, so no picture is sampled or painted while the switcher is hidden. The
// layer keeps its last picture, and the next loadData() binds a new pipeline.
void ImmersiveViewController::switcherDidHide() {
    previewDisposeBag_.reset();
}

// ---- Keyboard and pointer

bool ImmersiveViewController::isShownSwitcherWindow(const Event& event) const {
    // The loaded check comes first so that a mere key press does not make view() load the view.
    // The const_cast is there because view() is not const.
    auto window = isViewLoaded() ? const_cast<ImmersiveViewController*>(this)->view()->window() : nullptr;
    if (!window) {
        return false;
    }
    // An event without a window counts as belonging to the key window.
    auto eventWindow = event.window();
    if (!eventWindow) {
        eventWindow = Application::shared()->keyWindow();
    }
    // Visibility alone is not enough: a window that is on screen but fully transparent does not
    // count as shown, and its keys pass through.
    return eventWindow == window && window->isVisible() && window->alphaValue() > 0;
}

// Returning the event lets it travel on; returning nothing swallows it. Left acts as up and right
// as down, since the list has one dimension. The key code is tested first, so ordinary typing
// returns before any window is looked up.
std::optional<Event> ImmersiveViewController::handleKeyDown(const Event& event) {
    std::optional<MixedListViewModel::Direction> direction;
    switch (event.keyCode()) {
        case keyUpArrow:
        case keyLeftArrow:
            direction = MixedListViewModel::Direction::up();
            break;
        case keyDownArrow:
        case keyRightArrow:
            direction = MixedListViewModel::Direction::down();
            break;
        case keyEscape:
            direction = MixedListViewModel::Direction::close();
            break;
        default:
            return event;
    }
    // Only the shown switcher takes these keys; every other window keeps its arrows and Escape.
    if (!isShownSwitcherWindow(event)) {
        return event;
    }
    // The key is swallowed even when there is no view model, so it has no other effect in the
    // shown switcher.
    if (viewModel) {
        viewModel->send(*direction);
    }
    return std::nullopt;
}

// Handles the editing commands of the search field. True means the command is done here; false
// leaves it to the text view.
bool ImmersiveViewController::controlDoCommandBySelector(Control&, TextView& textView, const Selector& command) {
    // The view model gets the text as it is before the deletion, and false lets the field still
    // delete: with "ab" the model is told "ab" and the field then becomes "a". An empty string
    // therefore tells the model that there was nothing left to delete.
    if (command == "deleteBackward:") {
        if (viewModel) {
            viewModel->drillUp(textView.string());
        }
        return false;
    }
    if (command == "moveUp:") {
        moveUp();
        return true;
    }
    if (command == "moveDown:") {
        moveDown();
        return true;
    }
    // This closes through the listener directly, whereas Escape in handleKeyDown() sends a close
    // direction to the view model.
    if (command == "cancelOperation:") {
        if (cancelledListener_) {
            cancelledListener_->switcherShouldClose(false);
        }
        return true;
    }
    if (command == "insertNewline:") {
        showSelectedItem();
        return true;
    }
    return false;
}

// No index is passed: the view model knows the selection, as it issues the select actions itself.
void ImmersiveViewController::showSelectedItem() {
    if (!viewModel) {
        log_->warning("viewModel is nil", "showSelectedItem(control:)");
        return;
    }
    viewModel->switchToSelected(OpenItemAnalyticsEvent::Control::keyboardEnter);
}

void ImmersiveViewController::moveUp() {
    if (viewModel) {
        viewModel->send(MixedListViewModel::Direction::up());
    }
}

void ImmersiveViewController::moveDown() {
    if (viewModel) {
        viewModel->send(MixedListViewModel::Direction::down());
    }
}

// Hovering does not mark the cell here. The view model is asked to move, and the mark and the
// preview follow when its select action reaches Binding::perform, the same path as for the arrow
// keys.
void ImmersiveViewController::itemMouseEntered(const Event&, const IndexPath& indexPath) {
    if (viewModel) {
        viewModel->send(MixedListViewModel::Direction::moveTo(indexPath.item));
    }
}

// Goes by the clicked index rather than the selection, so it does not depend on an earlier hover
// having moved the highlight.
void ImmersiveViewController::itemClicked(const Event&, const IndexPath& indexPath) {
    if (viewModel) {
        viewModel->switchToItem(indexPath.item, OpenItemAnalyticsEvent::Control::mouseDoubleClick);
    }
}

// ---- Highlight

void ImmersiveViewController::unhighlightItems(const std::set<IndexPath>& indexPaths) {
    if (indexPaths.size() != 1) {
        return;
    }
    auto cell = std::dynamic_pointer_cast<TwoLinesWithAvatarIconCollectionViewItem>(
        mixedListCollectionView->itemAt(*indexPaths.begin()));
    if (cell) {
        cell->setHighlighted(false);
    }
}

// Marks the cell and moves the preview to the item. An item scrolled out of view may have no cell
// to mark; its preview is still shown, and willDisplayItem() marks the cell once it appears.
void ImmersiveViewController::highlightItems(const std::set<IndexPath>& indexPaths) {
    if (indexPaths.size() != 1) {
        return;
    }
    auto cell = std::dynamic_pointer_cast<TwoLinesWithAvatarIconCollectionViewItem>(
        mixedListCollectionView->itemAt(*indexPaths.begin()));
    if (cell) {
        cell->setHighlighted(true);
    }
    showPreview(*indexPaths.begin());
}

// A selection reported by the collection view takes the same marking and preview path as one made
// by perform().
void ImmersiveViewController::didSelectItemsAt(CollectionView&, const std::set<IndexPath>& indexPaths) {
    highlightItems(indexPaths);
}

void ImmersiveViewController::didDeselectItemsAt(CollectionView&, const std::set<IndexPath>& indexPaths) {
    unhighlightItems(indexPaths);
}

void ImmersiveViewController::willDisplayItem(CollectionView&,
                                              const std::shared_ptr<CollectionViewItem>& item,
                                              const IndexPath&) {
    // The mark is set from the selection each time a cell is about to appear, which covers cells
    // that did not exist when highlightItems() ran and clears a mark left on a cell that now shows
    // another item.
    if (auto cell = std::dynamic_pointer_cast<TwoLinesWithAvatarIconCollectionViewItem>(item)) {
        cell->setHighlighted(cell->isSelected());
    }
}

// ---- Preview

void ImmersiveViewController::showPreview(const IndexPath& indexPath) {
    if (!previewEnabled) {
        return;
    }
    log_->info([] { return "showSwitcherTimer pre showPreview(forItemAtIndexPath:): " + timestamp(); },
               "showPreview(forItemAtIndexPath:)");
    // The path is checked against the current list, as for select actions, because it is used to
    // index the data directly.
    if (!dataSource_ || indexPath.item < 0 ||
        static_cast<std::size_t>(indexPath.item) >= dataSource_->mixedListData().data.size()) {
        return;
    }
    showPreview(dataSource_->mixedListData().data[static_cast<std::size_t>(indexPath.item)]);
    log_->info([] { return "showSwitcherTimer post showPreview(forItemAtIndexPath:): " + timestamp(); },
               "showPreview(forItemAtIndexPath:)");
}

void ImmersiveViewController::showPreview(const MixedListDataItemRef& dataItem) {
    auto layer = imagePreviewView->layer();
    if (!layer || !dataItem) {
        return;
    }
    // The stream is only queued here. The previous picture stays on the layer until the new stream
    // delivers its first one, which avoids an empty flash between two items.
    if (auto stream = getsImagePreviewForDataItem_->getImagePreview(*dataItem)) {
        imagePreviews_.onNext(*stream);
        return;
    }
    // No preview for this item: clear at once, and make the pipeline follow an empty picture, so a
    // late picture of the previous window cannot come back while this item is highlighted.
    layer->setContents(std::nullopt);
    imagePreviews_.onNext(ImageStream::just(std::nullopt));
}

// Connects the queued streams to the preview layer. It must follow the creation of imagePreviews_
// in loadData(), since it subscribes to the subject that exists at this moment. Replacing the bag
// ends the pipeline of the opening before.
void ImmersiveViewController::bindImagePreviews() {
    auto layer = imagePreviewView->layer();
    if (!layer) {
        return;
    }
    previewDisposeBag_.emplace();
    auto scheduler = rx::SerialDispatchQueueScheduler::make("rxswift.queue.DispatchQoS(qosClass: userInteractive)");
    // The first tick comes at once: the window highlighted as the switcher opens is shown in its
    // first picture, not the previous opening's window (or none) for a whole interval. The ticks
    // after it bound the streams started while the highlight races through the list.
    auto ticks = rx::timer(dispatch::Duration::zero(), dispatch::seconds(previewSamplingInterval), scheduler);
    // Each queued stream is tagged with its place in the queue; a picture is shown only while its
    // stream is the newest one queued, so a stream that is being replaced cannot paint over it.
    auto queued = std::make_shared<std::atomic<std::uint64_t>>(0);
    struct Tagged {
        std::uint64_t tag;
        ImageStream stream;
    };
    // The counter rises when a stream is queued, before sampling, so it also counts streams that
    // sampling later skips. Tags start at 1, which leaves 0 free for the error picture below.
    auto tagged = imagePreviews_.asObservable().map([queued](const ImageStream& stream) {
        return Tagged{++*queued, stream};
    });
    struct Picture {
        std::uint64_t tag;
        std::optional<platform::Bitmap> image;
    };
    // Example: if streams 2, 3 and 4 are queued between two ticks, only 4 is started. Until that
    // tick flatMapLatest still follows stream 1, whose late pictures the tag check in the
    // subscriber drops. An error arrives on the main thread as one empty picture with tag 0, after
    // which the sequence ends until the next binding. share() keeps one upstream subscription, as
    // a second would raise the counter twice per stream.
    auto pictures = tagged.sample(ticks)
                        .flatMapLatest([](const Tagged& next) {
                            auto tag = next.tag;
                            return next.stream.map([tag](const std::optional<platform::Bitmap>& image) {
                                return Picture{tag, image};
                            });
                        })
                        .observeOn(rx::MainScheduler::instance())
                        .catchErrorJustReturn(Picture{0, std::nullopt})
                        .share();
    std::weak_ptr<Layer> weakLayer = layer;
    std::weak_ptr<View> weakNoPreview = noPreviewAvailableView.get();
    std::weak_ptr<View> weakPreview = imagePreviewView.get();
    pictures
        .subscribe([weakLayer, weakNoPreview, weakPreview, queued](const Picture& picture) {
            // Tag 0 passes so that an error clears the preview whatever the counter says.
            if (picture.tag != 0 && picture.tag != queued->load()) {
                return;
            }
            // The label and the picture exclude each other: an empty picture shows the label and
            // clears the layer.
            if (auto noPreview = weakNoPreview.lock()) {
                noPreview->setHidden(picture.image.has_value());
            }
            if (auto layer = weakLayer.lock()) {
                layer->setContents(picture.image);
            }
            // Made ready for drawing now: the frame that would draw it may not come before the
            // switcher is hidden (a quick switch), and its next showing opens with this picture.
            if (auto preview = weakPreview.lock(); preview && picture.image) {
                if (auto window = preview->window()) {
                    platform::ui::prepareDrawing(window);
                }
            }
        })
        .disposed(*previewDisposeBag_);
}

// ---- Size mode

void ImmersiveViewController::updateSizeModeIfNeeded() {
    SizeMode mode = getsSizeMode_->getSizeMode();
    if (!displayedSizeMode_ || !(*displayedSizeMode_ == mode)) {
        // Stored before applying, because applySizeMode() and the root's onResize both read the
        // displayed mode.
        displayedSizeMode_ = mode;
        applySizeMode();
    }
}

void ImmersiveViewController::applySizeMode() {
    if (!displayedSizeMode_) {
        return;
    }
    auto root = view();
    auto wrapper = wrapperView.get();
    // The constraints of the previous mode go first; otherwise the edges pinned for full screen
    // would stay in force next to the limits of a relative mode.
    root->removeConstraints(sizeModeConstraints_);
    sizeModeConstraints_.clear();
    using A = LayoutAttribute;
    using R = LayoutRelation;
    // A relative mode bounds the wrapper between its fraction of the root and the whole root: a
    // width scale of 0.8 in a 1440 point root allows 1152 to 1440. The layout in onResize takes
    // the lower limit.
    if (displayedSizeMode_->isRelative()) {
        double w = displayedSizeMode_->widthScale();
        double h = displayedSizeMode_->heightScale();
        sizeModeConstraints_ = {
            LayoutConstraint::make(wrapper, A::width, R::lessThanOrEqual, root, A::width, 1.0, 0),
            LayoutConstraint::make(wrapper, A::height, R::lessThanOrEqual, root, A::height, 1.0, 0),
            LayoutConstraint::make(wrapper, A::width, R::greaterThanOrEqual, root, A::width, w, 0),
            LayoutConstraint::make(wrapper, A::height, R::greaterThanOrEqual, root, A::height, h, 0),
        };
    } else {
        // Full screen pins all four edges of the wrapper to the root.
        sizeModeConstraints_ = {
            LayoutConstraint::make(root, A::top, R::equal, wrapper, A::top, 1.0, 0),
            LayoutConstraint::make(root, A::bottom, R::equal, wrapper, A::bottom, 1.0, 0),
            LayoutConstraint::make(root, A::left, R::equal, wrapper, A::left, 1.0, 0),
            LayoutConstraint::make(root, A::right, R::equal, wrapper, A::right, 1.0, 0),
        };
    }
    root->addConstraints(sizeModeConstraints_);
    if (auto layer = wrapper->layer()) {
        // The rounded corners and the border set a relative wrapper off from what lies around it;
        // both return to 0 for full screen, where they would show at the screen's edges.
        bool relative = displayedSizeMode_->isRelative();
        layer->setCornerRadius(relative ? 5 : 0);
        layer->setBorderWidth(relative ? 1 : 0);
    }
    // The kit records constraints without solving them: place the wrapper for the mode now.
    if (auto rootView = std::dynamic_pointer_cast<ImmersiveRootView>(root); rootView && rootView->onResize) {
        rootView->onResize();
    }
}

}  // namespace velmar
