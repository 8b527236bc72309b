#include "Application/Switcher/MixedList/View/Preview/TabMixedListPreview.h"

#include "Platform/UI/Images/Image.h"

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
    auto icon = dataItem_->process->icon;
    loadImageIntoLayer(
        cgImageLoader_,
        [icon]() -> std::shared_ptr<const platform::ui::Image> {
            return icon ? platform::ui::Image::withBitmap(*icon) : nullptr;
        },
        scheduler_, disposeBag_);
    setCentred(*titleTextField,
               stringAttributer_.attributedString(HighlightedString{dataItem_->tab.title, dataItem_->tabTitleMatchingIndices}),
               theme);
    setCentred(*subTextField,
               stringAttributer_.attributedString(
                   HighlightedString{dataItem_->process->name, dataItem_->processNameMatchingIndices}),
               theme);
}

}  // namespace velmar
