#pragma once

#include <memory>

#include "Application/Search/StringAttributer.h"
#include "Application/Switcher/MixedList/View/Image/CGImageLoader.h"
#include "Application/Switcher/MixedList/View/Preview/MixedListPreview.h"
#include "Application/Theme/GetsTheme.h"
#include "Support/Rx/DisposeBag.h"
#include "Support/Rx/Scheduler.h"

namespace velmar {

// What the previews whose image is an icon share (an installed application's, a tab's): the item
// they show, set anew for each highlighted item, and the icon rendered off the main thread at the
// image area's size in points, each new item ending the icon load of the one before. Main thread.
template <class DataItem>
class IconMixedListPreview : public MixedListPreview {
public:
    IconMixedListPreview(StringAttributer stringAttributer,
                         std::shared_ptr<CGImageLoader> cgImageLoader,
                         rx::SchedulerRef scheduler,
                         std::shared_ptr<GetsTheme> getsTheme,
                         std::shared_ptr<logging::Logger> log)
        : MixedListPreview(std::move(log)),
          stringAttributer_(std::move(stringAttributer)),
          getsTheme_(std::move(getsTheme)),
          cgImageLoader_(std::move(cgImageLoader)),
          scheduler_(std::move(scheduler)) {}

    const std::shared_ptr<const DataItem>& dataItem() const { return dataItem_; }
    // Shows the item; an absent item leaves the preview as it is.
    void setDataItem(std::shared_ptr<const DataItem> dataItem) {
        dataItem_ = std::move(dataItem);
        if (dataItem_) {
            update();
        }
    }

protected:
    // Shows `dataItem_`, which is present.
    virtual void update() = 0;
    void loadIcon(MakesImage makesImage) {
        loadImageIntoLayer(cgImageLoader_, std::move(makesImage), scheduler_, disposeBag_);
    }

    const StringAttributer stringAttributer_;
    const std::shared_ptr<GetsTheme> getsTheme_;
    std::shared_ptr<const DataItem> dataItem_;

private:
    const std::shared_ptr<CGImageLoader> cgImageLoader_;
    const rx::SchedulerRef scheduler_;
    rx::DisposeBag disposeBag_;
};

}  // namespace velmar
