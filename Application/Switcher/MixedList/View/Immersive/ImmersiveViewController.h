#pragma once

#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "Application/DesktopBackground/BlursCGImage.h"
#include "Application/DesktopBackground/GetsDesktopBackgroundForScreen.h"
#include "Application/Model/GetsImagePreviewForDataItem.h"
#include "Application/Switcher/MixedList/ItemHighlightedSubject.h"
#include "Application/Switcher/MixedList/View/Immersive/ImmersiveCollectionViewDataSource.h"
#include "Application/Switcher/MixedList/View/MixedListCollectionViewLayout.h"
#include "Application/Switcher/MixedList/View/SwitcherView.h"
#include "Application/Theme/GetsSizeMode.h"
#include "Application/Util/LoggingBenchmarker.h"
#include "Platform/UI/Windows/Application.h"
#include "Platform/UI/CollectionViews/CollectionView.h"
#include "Platform/UI/Views/LayoutConstraint.h"
#include "Platform/UI/Resources/Outlet.h"
#include "Platform/UI/Views/ScrollView.h"
#include "Platform/UI/Text/TextField.h"
#include "Platform/UI/Windows/ViewController.h"
#include "Platform/UI/Views/VisualEffectView.h"
#include "Support/Logging/Logger.h"
#include "Support/Rx/DisposeBag.h"
#include "Support/Rx/ReplaySubject.h"

namespace velmar {

class MixedListViewModel;
class SwitcherShouldCloseListener;

// The switcher that users see: the list of items with the highlighted one marked, the search field
// that takes the typed text, and the large live preview of the highlighted window, inside a wrapper
// whose size follows the size-mode setting. One per process, the content of the one switcher
// window; every opening gives it a new view model and rebinds it with loadData(). It displays what
// the view model publishes and sends back what the user does: the view never computes a selection.
//
// Keys: the arrow keys move the highlight and Escape cancels, but only for key-down events of the
// switcher's own window while it is shown; every other window of the program keeps them. The
// search field's commands: Return chooses, Backspace also leaves a drill-down from an empty field,
// the move and cancel commands move or close. Main thread.
class ImmersiveViewController : public platform::ui::ViewController,
                                public platform::ui::CollectionViewDelegate,
                                public platform::ui::TextFieldDelegate,
                                public SwitcherView {
public:
    static constexpr const char* nibName = "ImmersiveViewController";
    // Between two preview streams started for a racing highlight.
    static constexpr double previewSamplingInterval = 0.05;

    ImmersiveViewController(std::shared_ptr<MixedListCollectionViewLayout> mixedListCollectionViewLayout,
                            ImmersiveCollectionViewDataSource::Factory immersiveCollectionViewDataSourceFactory,
                            std::shared_ptr<SwitcherShouldCloseListener> cancelledListener,
                            std::shared_ptr<ItemHighlightedSubject> itemHighlightedSubject,
                            std::shared_ptr<GetsImagePreviewForDataItem> getsImagePreviewForDataItem,
                            std::shared_ptr<GetsDesktopBackgroundForScreen> getsDesktopBackgroundForScreen,
                            std::shared_ptr<BlursCGImage> blursCGImage,
                            std::shared_ptr<const LoggingBenchmarker> loggingBenchmarker,
                            std::shared_ptr<GetsSizeMode> getsSizeMode,
                            std::shared_ptr<SwitcherShouldCloseListener> switcherShouldCloseListener,
                            std::shared_ptr<logging::Logger> log);
    ~ImmersiveViewController() override;

    // ---- One opening

    // Set by the opening action at every press, before the opener runs; kept until the next one.
    std::shared_ptr<MixedListViewModel> viewModel;
    // Set when the view model asks to close while loading; read by the opener after loadData().
    bool shouldKeepClosed = false;
    bool previewEnabled = true;
    // Replaced by the opener at every opening; nothing is placed in it.
    std::optional<rx::DisposeBag> backgroundDisposeBag;

    // Binds the view to `viewModel` for one opening (the previous opening's bindings end).
    void loadData();
    // SwitcherView: ends the preview pipeline and the image stream it follows.
    void switcherDidHide() override;
    // Lays the view out for the current size mode when it differs from the one shown.
    void updateSizeModeIfNeeded();

    // ---- Input (the platform calls these; tests too)

    // The key-down monitor: consumes the arrow keys and Escape of the switcher window while it is
    // shown, passes everything else on.
    std::optional<platform::ui::Event> handleKeyDown(const platform::ui::Event& event);
    bool controlDoCommandBySelector(platform::ui::Control& control,
                                    platform::ui::TextView& textView,
                                    const platform::ui::Selector& command) override;
    // Return in the search field: switches to the selected item.
    void showSelectedItem();
    void moveUp();
    void moveDown();
    void itemMouseEntered(const platform::ui::Event& event, const platform::ui::IndexPath& indexPath);
    void itemClicked(const platform::ui::Event& event, const platform::ui::IndexPath& indexPath);

    // ---- Selection and preview

    void highlightItems(const std::set<platform::ui::IndexPath>& indexPaths);
    void unhighlightItems(const std::set<platform::ui::IndexPath>& indexPaths);
    void showPreview(const platform::ui::IndexPath& indexPath);
    void showPreview(const MixedListDataItemRef& dataItem);
    void bindImagePreviews();

    void didSelectItemsAt(platform::ui::CollectionView&, const std::set<platform::ui::IndexPath>& indexPaths) override;
    void didDeselectItemsAt(platform::ui::CollectionView&, const std::set<platform::ui::IndexPath>& indexPaths) override;
    void willDisplayItem(platform::ui::CollectionView&,
                         const std::shared_ptr<platform::ui::CollectionViewItem>& item,
                         const platform::ui::IndexPath&) override;

    void viewDidLoad() override;

    // ---- Read by tests and the pictures

    const std::shared_ptr<ImmersiveCollectionViewDataSource>& dataSource() const { return dataSource_; }
    // What every opening's data source is made with (its icon store is the one the rows ask).
    const ImmersiveCollectionViewDataSource::Factory& immersiveCollectionViewDataSourceFactory() const {
        return immersiveCollectionViewDataSourceFactory_;
    }
    const std::optional<SizeMode>& displayedSizeMode() const { return displayedSizeMode_; }
    const std::vector<std::shared_ptr<platform::ui::LayoutConstraint>>& sizeModeConstraints() const {
        return sizeModeConstraints_;
    }
    const std::shared_ptr<MixedListCollectionViewLayout>& mixedListCollectionViewLayout() const {
        return mixedListCollectionViewLayout_;
    }

    // ---- Outlets, connected by the nib

    platform::ui::Outlet<platform::ui::View> backgroundView{this, "backgroundView"};
    platform::ui::Outlet<platform::ui::View> wrapperView{this, "wrapperView"};
    platform::ui::Outlet<platform::ui::VisualEffectView> visualEffectView{this, "visualEffectView"};
    platform::ui::Outlet<platform::ui::ScrollView> itemsScrollView{this, "itemsScrollView"};
    platform::ui::Outlet<platform::ui::View> searchBox{this, "searchBox"};
    platform::ui::Outlet<platform::ui::TextField> searchTextField{this, "searchTextField"};
    platform::ui::Outlet<platform::ui::CollectionView> mixedListCollectionView{this, "mixedListCollectionView"};
    platform::ui::Outlet<platform::ui::View> imagePreviewView{this, "imagePreviewView"};
    platform::ui::Outlet<platform::ui::View> itemsScrollViewShadow{this, "itemsScrollViewShadow"};
    platform::ui::Outlet<platform::ui::View> noPreviewAvailableView{this, "noPreviewAvailableView"};

private:
    // The steps that need the view model's own types.
    struct Binding;

    void applySizeMode();
    bool isShownSwitcherWindow(const platform::ui::Event& event) const;

    const std::shared_ptr<MixedListCollectionViewLayout> mixedListCollectionViewLayout_;
    const ImmersiveCollectionViewDataSource::Factory immersiveCollectionViewDataSourceFactory_;
    const std::shared_ptr<SwitcherShouldCloseListener> cancelledListener_;
    const std::shared_ptr<ItemHighlightedSubject> itemHighlightedSubject_;
    const std::shared_ptr<GetsImagePreviewForDataItem> getsImagePreviewForDataItem_;
    const std::shared_ptr<GetsDesktopBackgroundForScreen> getsDesktopBackgroundForScreen_;
    const std::shared_ptr<BlursCGImage> blursCGImage_;
    const std::shared_ptr<const LoggingBenchmarker> loggingBenchmarker_;
    const std::shared_ptr<GetsSizeMode> getsSizeMode_;
    const std::shared_ptr<SwitcherShouldCloseListener> switcherShouldCloseListener_;
    const std::shared_ptr<logging::Logger> log_;

    std::shared_ptr<ImmersiveCollectionViewDataSource> dataSource_;
    std::optional<rx::DisposeBag> disposeBag_;
    std::optional<rx::DisposeBag> selectionActionDisposeBag_;
    std::optional<rx::DisposeBag> previewDisposeBag_;
    // The preview streams of the highlighted items, newest last; one subject per opening.
    using ImageStream = rx::Observable<std::optional<platform::Bitmap>>;
    rx::ReplaySubject<ImageStream> imagePreviews_ = rx::ReplaySubject<ImageStream>::create(1);
    std::optional<SizeMode> displayedSizeMode_;
    std::vector<std::shared_ptr<platform::ui::LayoutConstraint>> sizeModeConstraints_;
    platform::ui::EventMonitor keyMonitor_;
    // The application that holds the monitor; it may be gone first when the process ends.
    std::weak_ptr<platform::ui::Application> monitorOwner_;
};

}  // namespace velmar
