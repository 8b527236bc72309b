#pragma once

#include <memory>
#include <optional>

#include "Application/Search/StringAttributer.h"
#include "Application/Switcher/MixedList/InstalledApplicationMixedListDataItem.h"
#include "Application/Switcher/MixedList/View/Image/CGImageLoader.h"
#include "Application/Switcher/MixedList/View/Preview/MixedListPreview.h"
#include "Application/Theme/GetsTheme.h"
#include "Support/Rx/DisposeBag.h"
#include "Support/Rx/Scheduler.h"

namespace velmar {

// The preview of an installed application: its name (matches underlined), its path, and its icon
// file rendered off the main thread at the image area's size in points. Each new item ends the icon
// load of the one before, so a slow icon of an earlier item never replaces the current one. Main
// thread.
class InstalledApplicationMixedListPreview final : public MixedListPreview {
public:
    InstalledApplicationMixedListPreview(StringAttributer stringAttributer,
                                         std::shared_ptr<CGImageLoader> cgImageLoader,
                                         rx::SchedulerRef scheduler,
                                         std::shared_ptr<GetsTheme> getsTheme,
                                         std::shared_ptr<logging::Logger> log);

    const std::shared_ptr<const InstalledApplicationMixedListDataItem>& dataItem() const { return dataItem_; }
    void setDataItem(std::shared_ptr<const InstalledApplicationMixedListDataItem> dataItem);

private:
    void update();

    const StringAttributer stringAttributer_;
    const std::shared_ptr<CGImageLoader> cgImageLoader_;
    const rx::SchedulerRef scheduler_;
    const std::shared_ptr<GetsTheme> getsTheme_;
    std::shared_ptr<const InstalledApplicationMixedListDataItem> dataItem_;
    rx::DisposeBag disposeBag_;
};

}  // namespace velmar
