/*
 * Builds the reporter's view in code, fills its list from the view model, and turns a selection
 * into a preview and a button press into a report. viewDidLoad subscribes to the items, and each
 * list that arrives goes through install, which replaces dataSource_. Selection, display and
 * reporting look rows up in that one object, so an index path has meaning only against the latest
 * list. A report copies the chosen item, is built and tracked on a background queue, and comes
 * back to the main queue for the alert.
 */
#include "Application/Diagnostics/ExtraneousWindow/ExtraneousWindowReporterViewController.h"

#include "Application/Switcher/MixedList/View/MixedListCollectionViewItem.h"
#include "Platform/UI/Resources/Nib.h"
#include "Platform/UI/Views/ClipView.h"
#include "Platform/UI/Views/LayoutConstraint.h"
#include "Platform/UI/Views/View.h"
#include "Platform/UI/Windows/Alert.h"
#include "Support/Base/BrokenInvariant.h"
#include "Support/Dispatch/Queue.h"

namespace velmar {

using platform::Rect;
using namespace platform::ui;

namespace {

// The root view is 320 + 440 = 760 wide and 400 high. The list and the preview both start at y 52
// and are 400 - 52 = 348 high, which leaves the band below y 52 to the button.
constexpr double listWidth = 320;
constexpr double previewWidth = 440;
constexpr double height = 400;
constexpr double buttonBand = 52;

void buildNib(NibLoader& nib) {
    auto root = nib.make<View>(Rect(0, 0, listWidth + previewWidth, height));
    auto listScroll = nib.make<ScrollView>(Rect(0, buttonBand, listWidth, height - buttonBand));
    auto list = nib.make<CollectionView>(Rect(0, 0, listWidth, height - buttonBand));
    list->setSelectable(true);
    listScroll->setDocumentView(list);
    auto preview = nib.make<ScrollView>(Rect(listWidth, buttonBand, previewWidth, height - buttonBand));
    // Spans x 640 to 740 and y 12 to 42, so it stays within the band of 52 and ends 20 short of
    // the right edge.
    auto report = Button::pushButton("Report", Rect(listWidth + previewWidth - 120, 12, 100, 30));
    report->setKeyEquivalent("\r");
    root->addSubview(listScroll);
    root->addSubview(preview);
    root->addSubview(report);
    // Outlets and actions are matched by name: these strings have to equal those given to the
    // Outlet members in the header and to addAction in the constructor.
    nib.connectOwner("view", root);
    nib.connectOwner("collectionView", list);
    nib.connectOwner("previewContainer", preview);
    nib.connectAction(report, "reportExtraneousWindowPressed:", nib.owner());
}

// The initializer runs during static initialization, so the nib is registered under nibName before
// a controller made after startup asks for it. Nothing reads the constant itself.
[[maybe_unused]] const bool nibRegistered = [] {
    Nib::registerNib(ExtraneousWindowReporterViewController::nibName, buildNib);
    return true;
}();

}  // namespace

ExtraneousWindowReporterViewController::ExtraneousWindowReporterViewController(
    std::shared_ptr<ExtraneousWindowReporterViewModel> viewModel,
    ExtraneousWindowReporterDataSourceFactory extraneousWindowReporterDataSourceFactory,
    std::shared_ptr<CollectionViewLayout> collectionViewLayout,
    MixedListPreviewDataSource mixedListPreviewDataSource,
    UserReportedExtraneousWindowErrorEventFactory userReportedExtraneousWindowErrorEventFactory,
    std::shared_ptr<analytics::ErrorEventTracker> errorEventTracker,
    std::shared_ptr<ObservesTheme> observesTheme)
    : ViewController(nibName),
      viewModel_(std::move(viewModel)),
      dataSourceFactory_(std::move(extraneousWindowReporterDataSourceFactory)),
      collectionViewLayout_(std::move(collectionViewLayout)),
      mixedListPreviewDataSource_(std::move(mixedListPreviewDataSource)),
      errorEventFactory_(std::move(userReportedExtraneousWindowErrorEventFactory)),
      errorEventTracker_(std::move(errorEventTracker)),
      observesTheme_(std::move(observesTheme)) {
    addAction("reportExtraneousWindowPressed:",
              &ExtraneousWindowReporterViewController::reportExtraneousWindowPressed);
}

ExtraneousWindowReporterViewController::ExtraneousWindowReporterViewController(const Coder& coder)
    : ViewController(coder) {
    base::stopOnBrokenInvariant("init(coder:) has not been implemented");
}

void ExtraneousWindowReporterViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    // Layout, selection mode and delegate are set before the subscription below, because the
    // subject behind items() emits at once to a new subscriber and install can follow from that.
    collectionView->setCollectionViewLayout(collectionViewLayout_);
    collectionView->setAllowsMultipleSelection(false);
    collectionView->setDelegate(self<ExtraneousWindowReporterViewController>());
    rx::DisposeBag bag;
    // Held weakly because this controller owns the dispose bag that keeps the subscription: a
    // strong capture would form a cycle and neither would be freed.
    std::weak_ptr<ExtraneousWindowReporterViewController> weakSelf =
        self<ExtraneousWindowReporterViewController>();
    viewModel_->items()
        .subscribe([weakSelf](const ExtraneousWindowReporterViewModel::Items& items) {
            if (auto self = weakSelf.lock()) {
                self->install(items);
            }
        })
        .disposed(bag);
    auto viewModel = viewModel_;
    // The first theme delivered is skipped because subscribing to items() above has already asked
    // for a list; without the skip, loading would read it twice. Later themes push a value into
    // the subject, which makes items() read again. Only the view model is captured, so this
    // subscription does not refer to the controller.
    observesTheme_->observeTheme()
        .skip(1)
        .subscribe([viewModel](const Theme&) { viewModel->subject.onNext(0); })
        .disposed(bag);
    disposeBag_ = std::move(bag);
}

// Makes a new data source for each list instead of changing the old one. Nothing here clears the
// selection or the preview, so a chosen index path can outlive the list it was chosen from;
// showPreview and the report both check for that.
void ExtraneousWindowReporterViewController::install(ExtraneousWindowReporterViewModel::Items items) {
    auto dataSource = dataSourceFactory_.make(std::move(items));
    // Kept before it is installed: the collection view holds its data source weakly.
    dataSource_ = dataSource;
    collectionView->setDataSource(dataSource);
}

void ExtraneousWindowReporterViewController::didSelectItemsAt(CollectionView& collectionView,
                                                              const std::set<IndexPath>& indexPaths) {
    if (indexPaths.size() != 1) {
        return;
    }
    const auto& indexPath = *indexPaths.begin();
    // The cast gives null when there is no item for the path or it is of another type. The
    // highlight is then left out, but the preview is still shown, since it depends on the data
    // source and not on the row's view.
    if (auto row = std::dynamic_pointer_cast<MixedListCollectionViewItem>(collectionView.itemAt(indexPath))) {
        row->setHighlighted(true);
    }
    showPreview(indexPath);
}

// Only the highlight is taken back. The preview stays until another choice replaces it.
void ExtraneousWindowReporterViewController::didDeselectItemsAt(CollectionView& collectionView,
                                                                const std::set<IndexPath>& indexPaths) {
    if (indexPaths.size() != 1) {
        return;
    }
    if (auto row = std::dynamic_pointer_cast<MixedListCollectionViewItem>(
            collectionView.itemAt(*indexPaths.begin()))) {
        row->setHighlighted(false);
    }
}

void ExtraneousWindowReporterViewController::willDisplayItem(CollectionView&,
                                                             const std::shared_ptr<CollectionViewItem>& item,
                                                             const IndexPath& indexPath) {
    auto row = std::dynamic_pointer_cast<MixedListCollectionViewItem>(item);
    if (!row) {
        return;
    }
    // Set in both directions, so an item displayed again for another row does not keep an old
    // highlight.
    row->setHighlighted(row->isSelected());
    // A selected row that comes on screen, for example after the list was rebuilt, has its preview
    // looked up again from the current data source.
    if (row->isSelected()) {
        showPreview(indexPath);
    }
}

void ExtraneousWindowReporterViewController::showPreview(const IndexPath& indexPath) {
    if (!dataSource_ || dataSource_->data.empty()) {
        return;
    }
    auto item = dataSource_->item(indexPath);
    if (!item) {
        return;  // a row of an earlier, longer list
    }
    // Asked for before the comparison below, because the same preview object can come back for
    // another item: going from one window to the next keeps the object and changes what it shows.
    auto preview = mixedListPreviewDataSource_.preview(item);
    if (!preview) {
        previewContainer->setDocumentView(nullptr);
        return;
    }
    // The parent is compared as well, because the one preview can have moved to another reporter's
    // controller since this one last showed it, and must then be taken back.
    if (preview == mixedListPreview_ && preview->parent().get() == this) {
        return;
    }
    mixedListPreview_ = preview;
    // A view controller has one parent at a time, so a preview still held by an earlier reporter
    // is detached there before it is added here.
    if (preview->parent()) {
        preview->removeFromParent();
    }
    addChild(preview);
    auto previewView = preview->view();
    auto container = previewContainer.get();
    // Sized to the visible area of the scroll view, so the preview fills the container instead of
    // keeping the size it had elsewhere.
    previewView->setFrame(
        Rect(0, 0, container->contentView()->bounds().width(), container->contentView()->bounds().height()));
    container->setDocumentView(previewView);
    container->setTranslatesAutoresizingMaskIntoConstraints(false);
    for (auto attribute : {LayoutAttribute::width, LayoutAttribute::leading, LayoutAttribute::trailing,
                           LayoutAttribute::top, LayoutAttribute::bottom}) {
        container->addConstraint(LayoutConstraint::make(container, attribute, LayoutRelation::equal,
                                                        previewView, attribute, 1.0, 0));
    }
}

std::string ExtraneousWindowReporterViewController::thankYouText(const WindowMixedListDataItem& item) {
    std::string text(thankYouInformativeText);
    text.append("\n\nSent: the window ");
    // Both names go through the same quoting as the event's message, so a title with quotes or
    // line breaks cannot pass for part of the sentence. A plain case reads: the window "Notes" of
    // "Editor".
    text.append(UserReportedExtraneousWindowErrorEvent::quoted(item.window->title));
    text.append(" of ");
    text.append(UserReportedExtraneousWindowErrorEvent::quoted(item.process->name));
    text.append(
        " with its accessibility attributes, and the window server's information on that application's "
        "windows.");
    return text;
}

void ExtraneousWindowReporterViewController::reportExtraneousWindowPressed(const std::shared_ptr<Object>&) {
    const auto& selection = collectionView->selectionIndexPaths();
    // Without exactly one chosen row or before the first list has arrived, the press does nothing:
    // no report and no alert.
    if (selection.size() != 1 || !dataSource_) {
        return;
    }
    auto chosen = dataSource_->item(*selection.begin());
    if (!chosen) {
        return;  // the selection names a row the current list does not hold
    }
    // A copy crosses to the background queue; the controller only weakly.
    WindowMixedListDataItem item = *chosen;
    std::weak_ptr<ExtraneousWindowReporterViewController> weakSelf =
        self<ExtraneousWindowReporterViewController>();
    dispatch::Queue::global(dispatch::QoS::background)->async([weakSelf, item] {
        // If the controller is gone before this block runs, nothing is tracked and no alert
        // appears. Once locked, it stays alive while the event is built and tracked.
        auto self = weakSelf.lock();
        if (!self) {
            return;
        }
        self->errorEventTracker_->track(self->errorEventFactory_.makeErrorEvent(item));
        auto text = thankYouText(item);
        // The controller is let go on the main thread, where its views live: this thread's reference
        // moves into the main block, so it is never the last one dropped here.
        dispatch::Queue::main()->async([self = std::move(self), text = std::move(text)] {
            Alert alert;
            alert.setMessageText(thankYouMessageText);
            alert.setInformativeText(text);
            alert.setAlertStyle(AlertStyle::informational);
            alert.runModal();
        });
    });
}

}  // namespace velmar
