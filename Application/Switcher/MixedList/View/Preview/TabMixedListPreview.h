#pragma once

#include <memory>

#include "Application/Search/StringAttributer.h"
#include "Application/Switcher/MixedList/TabMixedListDataItem.h"
#include "Application/Switcher/MixedList/View/Image/CGImageLoader.h"
#include "Application/Switcher/MixedList/View/Preview/MixedListPreview.h"
#include "Application/Theme/GetsTheme.h"
#include "Support/Rx/DisposeBag.h"
#include "Support/Rx/Scheduler.h"

namespace velmar {

// The preview of a browser tab: its title, its application's name (matches underlined in both) and
// the application's icon rendered off the main thread at the image area's size in points. Each new
// item ends the icon load of the one before. Main thread.
class TabMixedListPreview final : public MixedListPreview {
public:
    TabMixedListPreview(StringAttributer stringAttributer,
                        std::shared_ptr<CGImageLoader> cgImageLoader,
                        rx::SchedulerRef scheduler,
                        std::shared_ptr<GetsTheme> getsTheme,
                        std::shared_ptr<logging::Logger> log);

    const std::shared_ptr<const TabMixedListDataItem>& dataItem() const { return dataItem_; }
    void setDataItem(std::shared_ptr<const TabMixedListDataItem> dataItem);

private:
    void update();

    const StringAttributer stringAttributer_;
    const std::shared_ptr<CGImageLoader> cgImageLoader_;
    const rx::SchedulerRef scheduler_;
    const std::shared_ptr<GetsTheme> getsTheme_;
    std::shared_ptr<const TabMixedListDataItem> dataItem_;
    rx::DisposeBag disposeBag_;
};

}  // namespace velmar
