#pragma once

#include <memory>
#include <optional>

#include "Application/Diagnostics/ExtraneousWindow/ExtraneousWindowReporterDataSource.h"
#include "Application/Diagnostics/ExtraneousWindow/ExtraneousWindowReporterViewModel.h"
#include "Application/Diagnostics/ExtraneousWindow/UserReportedExtraneousWindowErrorEventFactory.h"
#include "Application/Switcher/MixedList/View/Preview/MixedListPreviewDataSource.h"
#include "Application/Theme/ObservesTheme.h"
#include "Frameworks/Analytics/ErrorEventTracker.h"
#include "Platform/UI/CollectionViews/CollectionView.h"
#include "Platform/UI/CollectionViews/CollectionViewLayout.h"
#include "Platform/UI/Controls/Button.h"
#include "Platform/UI/Resources/Outlet.h"
#include "Platform/UI/Views/ScrollView.h"
#include "Platform/UI/Windows/ViewController.h"
#include "Support/Rx/DisposeBag.h"

namespace velmar {

// The reporter: every tracked window as a row, a live preview of the one selected, and a Report
// button that sends the chosen window's report from a background queue and then thanks the user,
// saying what was sent. The list is read when the view loads and again on every theme change. A
// selection that the current list does not hold (a theme change rebuilt a shorter list) is ignored.
// Main thread, apart from the report itself.
class ExtraneousWindowReporterViewController final : public platform::ui::ViewController,
                                                     public platform::ui::CollectionViewDelegate {
public:
    static constexpr const char* nibName = "ExtraneousWindowReporterViewController";
    static constexpr const char* thankYouMessageText = "Thank you";
    static constexpr const char* thankYouInformativeText =
        "Thank you for reporting this extraneous window. Your report will be reviewed and will help improve "
        "Velmar for you and other users.";

    ExtraneousWindowReporterViewController(
        std::shared_ptr<ExtraneousWindowReporterViewModel> viewModel,
        ExtraneousWindowReporterDataSourceFactory extraneousWindowReporterDataSourceFactory,
        std::shared_ptr<platform::ui::CollectionViewLayout> collectionViewLayout,
        MixedListPreviewDataSource mixedListPreviewDataSource,
        UserReportedExtraneousWindowErrorEventFactory userReportedExtraneousWindowErrorEventFactory,
        std::shared_ptr<analytics::ErrorEventTracker> errorEventTracker,
        std::shared_ptr<ObservesTheme> observesTheme);
    // Made only in code.
    explicit ExtraneousWindowReporterViewController(const platform::ui::Coder& coder);

    void viewDidLoad() override;

    void didSelectItemsAt(platform::ui::CollectionView& collectionView,
                          const std::set<platform::ui::IndexPath>& indexPaths) override;
    void didDeselectItemsAt(platform::ui::CollectionView& collectionView,
                            const std::set<platform::ui::IndexPath>& indexPaths) override;
    void willDisplayItem(platform::ui::CollectionView& collectionView,
                         const std::shared_ptr<platform::ui::CollectionViewItem>& item,
                         const platform::ui::IndexPath& indexPath) override;

    void reportExtraneousWindowPressed(const std::shared_ptr<platform::ui::Object>& sender);

    // The text of the thank-you alert after the report of `item`: the thanks, then what was sent.
    static std::string thankYouText(const WindowMixedListDataItem& item);

    const std::shared_ptr<ExtraneousWindowReporterDataSource>& dataSource() const { return dataSource_; }
    const std::shared_ptr<MixedListPreview>& mixedListPreview() const { return mixedListPreview_; }

    platform::ui::Outlet<platform::ui::CollectionView> collectionView{this, "collectionView"};
    platform::ui::Outlet<platform::ui::ScrollView> previewContainer{this, "previewContainer"};

private:
    void showPreview(const platform::ui::IndexPath& indexPath);
    void install(ExtraneousWindowReporterViewModel::Items items);

    std::shared_ptr<ExtraneousWindowReporterViewModel> viewModel_;
    ExtraneousWindowReporterDataSourceFactory dataSourceFactory_;
    std::shared_ptr<platform::ui::CollectionViewLayout> collectionViewLayout_;
    MixedListPreviewDataSource mixedListPreviewDataSource_;
    UserReportedExtraneousWindowErrorEventFactory errorEventFactory_;
    std::shared_ptr<analytics::ErrorEventTracker> errorEventTracker_;
    std::shared_ptr<ObservesTheme> observesTheme_;
    std::shared_ptr<MixedListPreview> mixedListPreview_;
    std::shared_ptr<ExtraneousWindowReporterDataSource> dataSource_;
    rx::DisposeBag disposeBag_;
};

}  // namespace velmar
