#include "Application/Switcher/MixedList/View/Preview/InstalledApplicationMixedListPreview.h"

#include "Platform/Foundation/URL.h"
#include "Platform/UI/Images/Image.h"

namespace velmar {

InstalledApplicationMixedListPreview::InstalledApplicationMixedListPreview(StringAttributer stringAttributer,
                                                                           std::shared_ptr<CGImageLoader> cgImageLoader,
                                                                           rx::SchedulerRef scheduler,
                                                                           std::shared_ptr<GetsTheme> getsTheme,
                                                                           std::shared_ptr<logging::Logger> log)
    : MixedListPreview(std::move(log)),
      stringAttributer_(std::move(stringAttributer)),
      cgImageLoader_(std::move(cgImageLoader)),
      scheduler_(std::move(scheduler)),
      getsTheme_(std::move(getsTheme)) {}

void InstalledApplicationMixedListPreview::setDataItem(std::shared_ptr<const InstalledApplicationMixedListDataItem> dataItem) {
    dataItem_ = std::move(dataItem);
    if (dataItem_) {
        update();
    }
}

void InstalledApplicationMixedListPreview::update() {
    Theme theme = getsTheme_->getTheme();
    const auto& application = dataItem_->installedApplication;
    std::optional<platform::URL> iconURL;
    if (application.iconFileURL) {
        iconURL = platform::URL::parse(*application.iconFileURL);
    }
    // The image object is made inside the render, so the icon file is read on the scheduler.
    loadImageIntoLayer(
        cgImageLoader_,
        [iconURL]() -> std::shared_ptr<const platform::ui::Image> {
            return iconURL ? platform::ui::Image::byReferencingURL(*iconURL) : nullptr;
        },
        scheduler_, disposeBag_);
    setCentred(*titleTextField,
               stringAttributer_.attributedString(HighlightedString{application.name, dataItem_->applicationNameMatchingIndices}),
               theme);
    std::string path = application.url;
    if (auto url = platform::URL::parse(application.url)) {
        path = url->path();
    }
    setCentred(*subTextField, platform::AttributedString(path), theme);
}

}  // namespace velmar
