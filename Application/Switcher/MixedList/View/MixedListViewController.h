#pragma once

#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "Application/Switcher/MixedList/ItemHighlightedSubject.h"
#include "Application/Switcher/MixedList/View/DrillDown/DrillDownInfoBarViewController.h"
#include "Application/Switcher/MixedList/View/MixedListCollectionViewDataSource.h"
#include "Application/Switcher/MixedList/View/MixedListCollectionViewLayout.h"
#include "Application/Switcher/MixedList/View/Preview/MixedListPreviewDataSource.h"
#include "Application/Theme/GetsOpacity.h"
#include "Application/Theme/GetsSizeMode.h"
#include "Application/Theme/GetsTheme.h"
#include "Application/Util/LoggingBenchmarker.h"
#include "Platform/UI/CollectionViews/CollectionView.h"
#include "Platform/UI/Resources/Outlet.h"
#include "Platform/UI/Text/TextField.h"
#include "Platform/UI/Views/LayoutConstraint.h"
#include "Platform/UI/Views/ScrollView.h"
#include "Platform/UI/Views/VisualEffectView.h"
#include "Platform/UI/Windows/Application.h"
#include "Platform/UI/Windows/ViewController.h"
#include "Support/Logging/Logger.h"
#include "Support/Rx/DisposeBag.h"

namespace velmar {

class MixedListViewModel;
class SwitcherShouldCloseListener;
struct MixedListDataItemShower;

// The list presentation of the switcher (nib "MixedListView"): a search field, a one-column list of
// rows, a scrolling preview of the selected row and a drill-down bar, over a themed translucent
// background whose size follows the size-mode setting. The composition gives it its services after
// construction. Its keys (the arrows, and key code 50 for drilling down and back) act only on the
// key events of its own window while that window is shown; every lookup of an item by index is
// checked against the list. Main thread.
class MixedListViewController : public platform::ui::ViewController,
                                public platform::ui::CollectionViewDelegate,
                                public platform::ui::TextFieldDelegate,
                                public MixedListCollectionViewItemDelegate {
public:
    static constexpr const char* nibName = "MixedListView";

    MixedListViewController();
    ~MixedListViewController() override;

    // ---- Given by the composition before the view loads

    std::shared_ptr<MixedListCollectionViewLayout> mixedListCollectionViewLayout;
    std::shared_ptr<const MixedListDataItemShower> mixedListDataItemShower;
    std::shared_ptr<SwitcherShouldCloseListener> cancelledListener;
    std::optional<MixedListCollectionViewDataSource::Factory> mixedListCollectionViewDataSourceFactory;
    std::optional<MixedListPreviewDataSource> mixedListPreviewDataSource;
    std::shared_ptr<ItemHighlightedSubject> itemHighlightedSubject;
    std::shared_ptr<logging::Logger> log;
    std::shared_ptr<const LoggingBenchmarker> loggingBenchmarker;
    bool isFullScreen = true;
    std::shared_ptr<GetsTheme> getsTheme;
    std::shared_ptr<GetsOpacity> getsOpacity;
    std::shared_ptr<DrillDownInfoBarDataSource> drillDownInfoBarDataSource;
    std::shared_ptr<GetsSizeMode> getsSizeMode;

    // ---- State

    bool shouldKeepClosed = false;
    std::shared_ptr<MixedListCollectionViewDataSource> dataSource;
    std::shared_ptr<MixedListPreview> mixedListPreview;
    std::shared_ptr<MixedListViewModel> viewModel;
    std::optional<rx::DisposeBag> disposeBag;
    bool previewEnabled = false;
    std::shared_ptr<platform::ui::LayoutConstraint> rootViewWidthConstraint;
    std::shared_ptr<platform::ui::LayoutConstraint> rootViewHeightConstraint;
    const std::optional<SizeMode>& displayedSizeMode() const { return displayedSizeMode_; }
    const std::vector<std::shared_ptr<platform::ui::LayoutConstraint>>& sizeModeConstraints() const {
        return sizeModeConstraints_;
    }
    // The bar, embedded on first access.
    std::shared_ptr<DrillDownInfoBarViewController> drillDownInfoBarViewController();

    // ---- Outlets

    platform::ui::Outlet<platform::ui::VisualEffectView> visualEffectView{this, "visualEffectView"};
    platform::ui::Outlet<platform::ui::View> backgroundView{this, "backgroundView"};
    platform::ui::Outlet<platform::ui::View> containerView{this, "containerView"};
    platform::ui::Outlet<platform::ui::TextField> searchTextField{this, "searchTextField"};
    platform::ui::Outlet<platform::ui::CollectionView> mixedListCollectionView{this, "mixedListCollectionView"};
    platform::ui::Outlet<platform::ui::ScrollView> previewContainer{this, "previewContainer"};
    platform::ui::Outlet<platform::ui::View> drillDownInfoBarContainer{this, "drillDownInfoBarContainer"};
    platform::ui::Outlet<platform::ui::View> previewStackViewElement{this, "previewStackViewElement"};

    // ---- Lifecycle

    void viewDidLoad() override;
    void viewWillAppear() override;
    void viewWillDisappear() override;
    void viewDidDisappear() override;
    void updateSizeModeIfNeeded();

    // ---- Input

    std::optional<platform::ui::Event> handleKeyDown(const platform::ui::Event& event);
    bool controlDoCommandBySelector(platform::ui::Control& control,
                                    platform::ui::TextView& textView,
                                    const platform::ui::Selector& command) override;
    void itemDoubleClicked(MixedListCollectionViewItem& item) override;

    // ---- Selection and preview

    void didSelectItemsAt(platform::ui::CollectionView&, const std::set<platform::ui::IndexPath>& indexPaths) override;
    void didDeselectItemsAt(platform::ui::CollectionView&, const std::set<platform::ui::IndexPath>& indexPaths) override;
    void willDisplayItem(platform::ui::CollectionView&,
                         const std::shared_ptr<platform::ui::CollectionViewItem>& item,
                         const platform::ui::IndexPath&) override;
    void showPreview(const platform::ui::IndexPath& indexPath);
    void showPreview(const MixedListDataItemRef& dataItem);

private:
    void applySizeMode();
    void fitRootViewToScreen();
    bool isShownOwnWindow(const platform::ui::Event& event);
    void move(bool up);

    std::shared_ptr<DrillDownInfoBarViewController> drillDownInfoBarViewController_;
    std::optional<SizeMode> displayedSizeMode_;
    std::vector<std::shared_ptr<platform::ui::LayoutConstraint>> sizeModeConstraints_;
    platform::ui::EventMonitor keyMonitor_;
    // The application that holds the monitor; it may be gone first when the process ends.
    std::weak_ptr<platform::ui::Application> monitorOwner_;
};

}  // namespace velmar
