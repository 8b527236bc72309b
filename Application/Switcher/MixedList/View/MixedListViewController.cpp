/*
 * Runs the switcher's list view: builds its view tree in code, takes key presses and search-field
 * commands, and keeps the selection's highlight and preview in step with the list. Keys reach
 * handleKeyDown through an event monitor installed in viewDidLoad, while text commands arrive as
 * the search field's delegate; both steer the current view model. A selection comes back from the
 * collection view, which highlights the row and queues its preview on the main queue. Appearing
 * rereads theme, opacity, size mode and screen size; disappearing drops the view model, its
 * subscriptions and the list. The services must be set before the view loads, because viewDidLoad
 * already uses some of them.
 */
#include "Application/Switcher/MixedList/View/MixedListViewController.h"

#include "Application/Switcher/MixedList/Analytics/OpenItemAnalyticsEvent.h"
#include "Application/Switcher/MixedList/SwitcherShouldCloseListener.h"
#include "Application/Switcher/MixedList/View/MixedListViewModel.h"
#include "Application/Switcher/MixedList/View/PanelScrollView.h"
#include "Platform/UI/Resources/Nib.h"
#include "Platform/UI/Windows/Window.h"
#include "Support/Dispatch/Clock.h"
#include "Support/Dispatch/Queue.h"

namespace velmar {

using platform::Color;
using platform::Rect;
using namespace platform::ui;

namespace {

// These are compared with Event::keyCode() in handleKeyDown; a key outside these five is handed
// back untouched.
constexpr std::uint16_t keyDrill = 50;
constexpr std::uint16_t keyLeftArrow = 123;
constexpr std::uint16_t keyRightArrow = 124;
constexpr std::uint16_t keyDownArrow = 125;
constexpr std::uint16_t keyUpArrow = 126;

// Wall-clock seconds as text for the showSwitcherTimer log lines, so the difference between a
// "pre" and a "post" line gives the time spent between them.
std::string timestamp() {
    return defaultDecimalText(dispatch::wallClockSeconds());
}

// Stands in for a nib file by creating the views and connecting them to the owner by name. Each
// name must equal the string given to the matching Outlet in the header, or that outlet has
// nothing to resolve to. The frames form two columns in 800 by 500: the left one spans 12 to 388
// (12 + 376), the preview 400 to 788, and the search field and preview both end at 488, which
// leaves a margin of 12.
void buildMixedListViewControllerNib(NibLoader& nib) {
    auto root = nib.make<View>(Rect(0, 0, 800, 500));
    auto effect = nib.make<VisualEffectView>(Rect(0, 0, 800, 500));
    auto background = nib.make<View>(Rect(0, 0, 800, 500));
    background->setWantsLayer(true);
    auto container = nib.make<View>(Rect(0, 0, 800, 500));
    container->setWantsLayer(true);
    auto search = nib.make<TextField>(Rect(12, 458, 376, 30));
    auto scroll = nib.make<PanelScrollView>(Rect(12, 44, 376, 406));
    auto collection = nib.make<CollectionView>(Rect(0, 0, 376, 406));
    scroll->setDocumentView(collection);
    auto preview = nib.make<ScrollView>(Rect(400, 44, 388, 444));
    auto drill = nib.make<View>(Rect(12, 8, 776, 32));
    // Hidden until drillDownInfoBarViewController() embeds the bar and shows the container.
    drill->setHidden(true);
    auto stackElement = nib.make<View>(Rect(400, 44, 388, 444));
    // The order of adding sets the stacking: the blur lies at the bottom, the tinted background
    // over it, and the container with the controls on top.
    root->addSubview(effect);
    root->addSubview(background);
    root->addSubview(container);
    container->addSubview(search);
    container->addSubview(scroll);
    container->addSubview(preview);
    container->addSubview(drill);
    nib.connectOwner("view", root);
    nib.connectOwner("visualEffectView", effect);
    nib.connectOwner("backgroundView", background);
    nib.connectOwner("containerView", container);
    nib.connectOwner("searchTextField", search);
    nib.connectOwner("mixedListCollectionView", collection);
    nib.connectOwner("previewContainer", preview);
    nib.connectOwner("drillDownInfoBarContainer", drill);
    nib.connectOwner("previewStackViewElement", stackElement);
}

// The constant exists only so that its initialiser runs the registration during static
// initialisation. The constructor asks for the nib by the same nibName, so the builder has to be
// registered before a controller loads its view.
[[maybe_unused]] const bool mixedListViewControllerNibRegistered = [] {
    Nib::registerNib(MixedListViewController::nibName, buildMixedListViewControllerNib);
    return true;
}();

// Ties one attribute of both views together with multiplier 1 and offset 0. The result has no
// effect until the caller adds it to a view.
std::shared_ptr<LayoutConstraint> equal(const std::shared_ptr<View>& a,
                                        LayoutAttribute attribute,
                                        const std::shared_ptr<View>& b) {
    return LayoutConstraint::make(a, attribute, LayoutRelation::equal, b, attribute, 1.0, 0);
}

}  // namespace

// Hands over only the nib name. The composition fills in the public services between construction
// and the first use of the view.
MixedListViewController::MixedListViewController() : ViewController(nibName) {}

// The monitor belongs to the application, so it has to be taken out here or it would stay
// installed after the controller is gone. The weak owner covers an application that was destroyed
// first, and the keyMonitor_ check covers a controller whose view never loaded.
MixedListViewController::~MixedListViewController() {
    if (auto application = monitorOwner_.lock(); application && keyMonitor_) {
        application->removeMonitor(keyMonitor_);
    }
}

// ---- Lifecycle

void MixedListViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    previewContainer->setHasHorizontalScroller(false);
    previewContainer->setAutohidesScrollers(true);
    auto collectionView = mixedListCollectionView.get();
    collectionView->setSelectable(true);
    collectionView->setAllowsMultipleSelection(false);
    // No rows until a data source is supplied from outside, once there is a list to show.
    collectionView->setDataSource(nullptr);
    collectionView->setCollectionViewLayout(mixedListCollectionViewLayout);
    collectionView->setDelegate(self<MixedListViewController>());
    searchTextField->setDelegate(self<MixedListViewController>());
    containerView->layer()->setMasksToBounds(true);
    // Needs getsSizeMode and a connected containerView. No mode has been stored yet, so this first
    // call applies one in any case.
    updateSizeModeIfNeeded();
    // The monitor's closure must not own the controller: a strong reference would keep it alive
    // through the monitor that only its destructor removes. If the controller is gone, the closure
    // returns the event so that the key still reaches its target.
    std::weak_ptr<MixedListViewController> weakSelf = self<MixedListViewController>();
    monitorOwner_ = Application::shared();
    keyMonitor_ = Application::shared()->addLocalMonitorForEvents(
        eventMaskKeyDown, [weakSelf](const Event& event) -> std::optional<Event> {
            auto self = weakSelf.lock();
            return self ? self->handleKeyDown(event) : std::optional<Event>(event);
        });
    // Called for its side effect: the bar is embedded now instead of on first use.
    drillDownInfoBarViewController();
}

// Creates and embeds the bar once, then returns the same controller. The first call reads the
// container outlet and drillDownInfoBarDataSource, so both must be in place by then.
std::shared_ptr<DrillDownInfoBarViewController> MixedListViewController::drillDownInfoBarViewController() {
    if (drillDownInfoBarViewController_) {
        return drillDownInfoBarViewController_;
    }
    auto container = drillDownInfoBarContainer.get();
    container->setHidden(false);
    drillDownInfoBarViewController_ = drillDownInfoBarDataSource->get();
    addChild(drillDownInfoBarViewController_);
    auto bar = drillDownInfoBarViewController_->view();
    // Replaces whatever the container held, so the bar is its only subview.
    container->setSubviews({bar});
    // Autoresizing is turned off on both views so that constraints generated from their frames do
    // not conflict with the four edge constraints below.
    bar->setTranslatesAutoresizingMaskIntoConstraints(false);
    container->setTranslatesAutoresizingMaskIntoConstraints(false);
    container->addConstraints({equal(container, LayoutAttribute::leading, bar),
                               equal(container, LayoutAttribute::trailing, bar),
                               equal(container, LayoutAttribute::top, bar),
                               equal(container, LayoutAttribute::bottom, bar)});
    return drillDownInfoBarViewController_;
}

// Rereads the settings on every appearance, so a change made while the list was hidden shows the
// next time it opens. With the dark theme, for example, the blur becomes ultraDark, the search
// text white and the background grey 0.036.
void MixedListViewController::viewWillAppear() {
    ViewController::viewWillAppear();
    Theme theme = getsTheme->getTheme();
    bool dark = theme == Theme::dark;
    visualEffectView->setMaterial(dark ? VisualEffectMaterial::ultraDark : VisualEffectMaterial::light);
    searchTextField->setTextColor(dark ? Color::white() : Color::black());
    if (auto layer = backgroundView->layer()) {
        layer->setBackgroundColor(Color::grey(dark ? 0.036 : 0.97));
    }
    double opacity = getsOpacity->getOpacity();
    // The opacity goes to the two backdrop views only; the container with the text and rows is
    // their sibling and keeps its own alpha.
    visualEffectView->setAlphaValue(opacity);
    backgroundView->setAlphaValue(opacity);
    updateSizeModeIfNeeded();
    fitRootViewToScreen();
    containerView->layer()->setBorderColor(dark ? Color::grey(0, 0.2) : Color::grey(1, 0.2));
}

// Lets go of the switcher session. Resetting the bag ends the subscriptions, so a late list or
// selection can no longer reach this view, and an empty root list replaces the old rows so they do
// not flash up at the next opening. Without a factory the old data source stays.
void MixedListViewController::viewWillDisappear() {
    ViewController::viewWillDisappear();
    viewModel.reset();
    disposeBag.reset();
    if (mixedListCollectionViewDataSourceFactory) {
        dataSource = mixedListCollectionViewDataSourceFactory->make(MixedListData{{}, MixedListData::Source::root, false});
        mixedListCollectionView->setDataSource(dataSource);
    }
    if (mixedListPreview) {
        mixedListPreview->clearPreview();
    }
}

// Clears what is left on screen only after the view has gone, so the user does not see the search
// text and preview vanish. With mixedListPreview reset, the next preview counts as new and is
// embedded again.
void MixedListViewController::viewDidDisappear() {
    ViewController::viewDidDisappear();
    searchTextField->setStringValue("");
    previewContainer->setDocumentView(nullptr);
    mixedListPreview.reset();
}

// ---- Size

void MixedListViewController::updateSizeModeIfNeeded() {
    SizeMode mode = getsSizeMode->getSizeMode();
    if (!displayedSizeMode_ || !(*displayedSizeMode_ == mode)) {
        displayedSizeMode_ = mode;
        applySizeMode();
    }
}

// Swaps the constraints between root and container. displayedSizeMode_ must already hold a value,
// which updateSizeModeIfNeeded sees to by storing the mode first.
void MixedListViewController::applySizeMode() {
    auto root = view();
    auto container = containerView.get();
    // The old set has to go first: edges pinned for full size would conflict with or override a
    // relative size. On the first call the vector is empty.
    root->removeConstraints(sizeModeConstraints_);
    using A = LayoutAttribute;
    using R = LayoutRelation;
    // A relative mode gives a range, not a fixed size. With a width scale of 0.5 and a root 1440
    // wide, the container may be from 720 to 1440 wide, as its content demands.
    if (displayedSizeMode_->isRelative()) {
        sizeModeConstraints_ = {
            LayoutConstraint::make(container, A::width, R::lessThanOrEqual, root, A::width, 1.0, 0),
            LayoutConstraint::make(container, A::height, R::lessThanOrEqual, root, A::height, 1.0, 0),
            LayoutConstraint::make(container, A::width, R::greaterThanOrEqual, root, A::width,
                                   displayedSizeMode_->widthScale(), 0),
            LayoutConstraint::make(container, A::height, R::greaterThanOrEqual, root, A::height,
                                   displayedSizeMode_->heightScale(), 0),
        };
        container->layer()->setCornerRadius(5);
        container->layer()->setBorderWidth(1);
    } else {
        sizeModeConstraints_ = {equal(root, A::top, container), equal(root, A::bottom, container),
                                equal(root, A::left, container), equal(root, A::right, container)};
        container->layer()->setCornerRadius(0);
        container->layer()->setBorderWidth(0);
    }
    root->addConstraints(sizeModeConstraints_);
}

// Sizes the root view to the screen its window is on. Without a window or screen it returns and
// leaves earlier constraints as they were.
void MixedListViewController::fitRootViewToScreen() {
    auto window = view()->window();
    auto screen = window ? window->screen() : std::nullopt;
    if (!screen) {
        return;
    }
    auto root = view();
    // Both constraints are created together, so testing the width alone is enough. Later calls
    // change the constants in place, since adding new ones would leave two competing sizes after a
    // move to another screen.
    if (!rootViewWidthConstraint) {
        rootViewWidthConstraint = LayoutConstraint::make(root, LayoutAttribute::width, LayoutRelation::equal, nullptr,
                                                         LayoutAttribute::notAnAttribute, 1.0, screen->frame.width());
        rootViewHeightConstraint = LayoutConstraint::make(root, LayoutAttribute::height, LayoutRelation::equal,
                                                          nullptr, LayoutAttribute::notAnAttribute, 1.0,
                                                          screen->frame.height());
        root->addConstraints({rootViewWidthConstraint, rootViewHeightConstraint});
    } else {
        rootViewWidthConstraint->setConstant(screen->frame.width());
        rootViewHeightConstraint->setConstant(screen->frame.height());
    }
}

// ---- Keys and commands

bool MixedListViewController::isShownOwnWindow(const Event& event) {
    // Asking isViewLoaded() first keeps a mere key press from loading the view.
    auto window = isViewLoaded() ? view()->window() : nullptr;
    if (!window) {
        return false;
    }
    // An event that carries no window is judged by the key window. A window with alpha 0 counts as
    // hidden even if it is still ordered in.
    auto eventWindow = event.window() ? event.window() : Application::shared()->keyWindow();
    return eventWindow == window && window->isVisible() && window->alphaValue() > 0;
}

// Sends one step to the view model, which owns the selection; without one it does nothing.
void MixedListViewController::move(bool up) {
    if (viewModel) {
        viewModel->send(up ? MixedListViewModel::Direction::up() : MixedListViewModel::Direction::down());
    }
}

// Returning nullopt swallows the key, while returning the event lets it travel on to the focused
// view. The monitor sees key presses of the whole program, hence the window check before anything
// is acted on.
std::optional<Event> MixedListViewController::handleKeyDown(const Event& event) {
    std::uint16_t code = event.keyCode();
    bool ours = code == keyDrill || code == keyUpArrow || code == keyDownArrow || code == keyLeftArrow ||
                code == keyRightArrow;
    // Other windows of the program, and this one while hidden, keep every key.
    if (!ours || !isShownOwnWindow(event)) {
        return event;
    }
    switch (code) {
        // Toggles between levels: at the root it drills down, anywhere else it goes back up. The
        // key is swallowed even without a view model, so it is not typed into the search field.
        case keyDrill:
            if (viewModel) {
                if (viewModel->level().isRoot()) {
                    viewModel->drillDown();
                } else {
                    viewModel->drillUp("");
                }
            }
            return std::nullopt;
        case keyUpArrow:
        case keyDownArrow:
            move(code == keyUpArrow);
            return std::nullopt;
        default:
            // Left and right belong to the search field while it is shown.
            if (!viewModel || viewModel->showsSearch()) {
                return event;
            }
            // Left acts as up and right as down, so key code 123 steps to the previous row and 124
            // to the next.
            move(code == keyLeftArrow);
            return std::nullopt;
    }
}

// Gets the editing commands of the search field. True means the command is dealt with here; false
// leaves it to the field's own behaviour.
bool MixedListViewController::controlDoCommandBySelector(Control&, TextView& textView, const Selector& command) {
    if (command == "deleteBackward:") {
        if (viewModel) {
            // Runs before the field deletes, so the view model gets the text as it was before the
            // key press. The false below then lets the deletion happen.
            viewModel->drillUp(textView.string());
        }
        return false;
    }
    if (command == "moveUp:" || command == "moveDown:") {
        move(command == "moveUp:");
        return true;
    }
    if (command == "cancelOperation:") {
        if (cancelledListener) {
            cancelledListener->switcherShouldClose(false);
        }
        return true;
    }
    if (command == "insertNewline:") {
        if (viewModel) {
            viewModel->switchToSelected(OpenItemAnalyticsEvent::Control::keyboardEnter);
        } else if (log) {
            log->warning("viewModel is nil", "showSelectedItem(control:)");
        }
        return true;
    }
    return false;
}

// Translates the clicked row into an item of the current list. The index is checked because the
// row may come from a list that has since been replaced: with three items, index 3 is dropped.
void MixedListViewController::itemDoubleClicked(MixedListCollectionViewItem& item) {
    auto indexPath = mixedListCollectionView->indexPathForItem(item.self<CollectionViewItem>());
    if (!indexPath || !dataSource) {
        return;
    }
    const auto& data = dataSource->mixedListData().data;
    if (indexPath->item < 0 || static_cast<std::size_t>(indexPath->item) >= data.size()) {
        return;
    }
    if (viewModel) {
        viewModel->switchTo(data[static_cast<std::size_t>(indexPath->item)],
                            OpenItemAnalyticsEvent::Control::mouseDoubleClick);
    }
}

// ---- Selection and preview

void MixedListViewController::didSelectItemsAt(CollectionView& collectionView, const std::set<IndexPath>& indexPaths) {
    if (indexPaths.size() != 1) {
        return;
    }
    if (auto row = std::dynamic_pointer_cast<MixedListCollectionViewItem>(collectionView.itemAt(*indexPaths.begin()))) {
        row->setHighlighted(true);
    }
    showPreview(*indexPaths.begin());
}

void MixedListViewController::didDeselectItemsAt(CollectionView& collectionView,
                                                 const std::set<IndexPath>& indexPaths) {
    if (indexPaths.size() != 1) {
        return;
    }
    if (auto row = std::dynamic_pointer_cast<MixedListCollectionViewItem>(collectionView.itemAt(*indexPaths.begin()))) {
        row->setHighlighted(false);
    }
}

// Row views can be reused for other items, so the highlight is set from the selection state each
// time one is about to show.
void MixedListViewController::willDisplayItem(CollectionView&,
                                              const std::shared_ptr<CollectionViewItem>& item,
                                              const IndexPath&) {
    if (auto row = std::dynamic_pointer_cast<MixedListCollectionViewItem>(item)) {
        row->setHighlighted(row->isSelected());
    }
}

// Looks up the item now but shows it in a later turn of the main queue, so the selection callback
// returns without waiting for the preview to be built. The "post" line therefore marks the
// queuing, not the finished preview.
void MixedListViewController::showPreview(const IndexPath& indexPath) {
    if (!previewEnabled) {
        return;
    }
    log->info([] { return "showSwitcherTimer pre showPreview(forItemAtIndexPath:): " + timestamp(); },
              "showPreview(forItemAtIndexPath:)");
    if (!dataSource || indexPath.item < 0 ||
        static_cast<std::size_t>(indexPath.item) >= dataSource->mixedListData().data.size()) {
        return;
    }
    // Held by value and captured by the closure, so the preview shows the item that was selected
    // even if dataSource is replaced before the closure runs.
    auto item = dataSource->mixedListData().data[static_cast<std::size_t>(indexPath.item)];
    std::weak_ptr<MixedListViewController> weakSelf = self<MixedListViewController>();
    dispatch::Queue::main()->async([weakSelf, item] {
        if (auto self = weakSelf.lock()) {
            self->showPreview(item);
        }
    });
    log->info([] { return "showSwitcherTimer post showPreview(forItemAtIndexPath:): " + timestamp(); },
              "showPreview(forItemAtIndexPath:)");
}

// Asks the data source for a controller fitting the item. An unchanged controller is already
// embedded and needs nothing more here; a different one takes the place of the old, and none
// leaves the preview area empty.
void MixedListViewController::showPreview(const MixedListDataItemRef& dataItem) {
    if (!previewEnabled || !mixedListPreviewDataSource) {
        return;
    }
    log->info([] { return "showSwitcherTimer pre showPreview(forDataItem:): " + timestamp(); },
              "showPreview(forDataItem:)");
    auto preview = mixedListPreviewDataSource->preview(dataItem);
    if (!preview) {
        previewContainer->setDocumentView(nullptr);
    } else if (preview != mixedListPreview) {
        if (mixedListPreview) {
            // The former child has to leave before the new one is added, or the controller would
            // collect a child for each change of preview.
            mixedListPreview->removeFromParent();
        }
        mixedListPreview = preview;
        addChild(preview);
        auto previewView = preview->view();
        auto container = previewContainer.get();
        container->setDocumentView(previewView);
        container->setTranslatesAutoresizingMaskIntoConstraints(false);
        container->addConstraints({equal(container, LayoutAttribute::width, previewView),
                                   equal(container, LayoutAttribute::leading, previewView),
                                   equal(container, LayoutAttribute::trailing, previewView),
                                   equal(container, LayoutAttribute::top, previewView),
                                   equal(container, LayoutAttribute::bottom, previewView)});
    }
    log->info([] { return "showSwitcherTimer post showPreview(forDataItem:): " + timestamp(); },
              "showPreview(forDataItem:)");
}

}  // namespace velmar
