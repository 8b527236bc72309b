#include "Application/Switcher/MixedList/View/Preview/TabMixedListPreview.h"

#include "Platform/UI/Resources/Bindings.h"
#include "Support/Rx/MainScheduler.h"
#include "Support/Rx/Single.h"

namespace velmar {

TabMixedListPreview::TabMixedListPreview(StringAttributer stringAttributer,
                                         std::shared_ptr<CGImageLoader> cgImageLoader,
                                         rx::SchedulerRef scheduler,
                                         std::shared_ptr<GetsTheme> getsTheme,
                                         std::shared_ptr<logging::Logger> log)
    : MixedListPreview(std::move(log)),
      stringAttributer_(std::move(stringAttributer)),
      cgImageLoader_(std::move(cgImageLoader)),
      scheduler_(std::move(scheduler)),
      getsTheme_(std::move(getsTheme)) {}

void TabMixedListPreview::setDataItem(std::shared_ptr<const TabMixedListDataItem> dataItem) {
    dataItem_ = std::move(dataItem);
    if (dataItem_) {
        update();
    }
}

void TabMixedListPreview::update() {
    Theme theme = getsTheme_->getTheme();
    if (auto layer = imageLayer->layer()) {
        layer->setContentsGravity(platform::ui::ContentsGravity::resizeAspect);
        // The previous item's load ends here: a slow icon of an earlier tab cannot land afterwards.
        disposeBag_ = rx::DisposeBag();
        using Result = std::optional<platform::Bitmap>;
        auto loader = cgImageLoader_;
        auto icon = dataItem_->process->icon;
        platform::Rect bounds = imageLayer->bounds();
        rx::Single<Result>::deferred([loader, icon, bounds] {
            std::shared_ptr<const platform::ui::Image> image;
            if (icon) {
                image = platform::ui::Image::withBitmap(*icon);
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
               stringAttributer_.attributedString(HighlightedString{dataItem_->tab.title, dataItem_->tabTitleMatchingIndices}),
               theme);
    setCentred(*subTextField,
               stringAttributer_.attributedString(
                   HighlightedString{dataItem_->process->name, dataItem_->processNameMatchingIndices}),
               theme);
}

}  // namespace velmar
