#include "Application/Switcher/MixedList/View/Preview/InstalledApplicationMixedListPreview.h"

#include "Platform/Foundation/URL.h"
#include "Platform/UI/Resources/Bindings.h"
#include "Support/Rx/MainScheduler.h"
#include "Support/Rx/Single.h"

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
    if (auto layer = imageLayer->layer()) {
        layer->setContentsGravity(platform::ui::ContentsGravity::resizeAspect);
        // The previous item's load ends here; the layer keeps its picture until the new one arrives.
        disposeBag_ = rx::DisposeBag();
        using Result = std::optional<platform::Bitmap>;
        std::optional<platform::URL> url;
        if (application.iconFileURL) {
            url = platform::URL::parse(*application.iconFileURL);
        }
        auto loader = cgImageLoader_;
        platform::Rect bounds = imageLayer->bounds();
        rx::Single<Result>::deferred([loader, url, bounds] {
            std::shared_ptr<const platform::ui::Image> image;
            if (url) {
                image = platform::ui::Image::byReferencingURL(*url);
            }
            return rx::Single<Result>::just(loader->load(image, bounds));
        })
            .subscribeOn(scheduler_)
            .catchErrorJustReturn(std::nullopt)
            .observeOn(rx::MainScheduler::instance())
            .asObservable()
            .bind(platform::ui::bind::contents(layer))
            .disposed(disposeBag_);
    }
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
