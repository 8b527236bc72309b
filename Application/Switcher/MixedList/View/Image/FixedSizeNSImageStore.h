#pragma once

#include <memory>

#include "Application/Switcher/MixedList/View/Image/CGImageLoader.h"
#include "Application/Switcher/MixedList/View/Image/ImageStoreKeys.h"
#include "Application/Switcher/MixedList/View/Image/NSImageStore.h"
#include "Application/Switcher/MixedList/View/Image/RxCache.h"
#include "Support/Rx/Scheduler.h"

namespace velmar {

// Renders icons on its scheduler and keeps every rendered icon per icon and pixel size for as long
// as the store lives. The cache is consulted when image() is called: an icon rendered by then is
// delivered at once on the subscribing thread.
class FixedSizeNSImageStore final : public NSImageStore {
public:
    FixedSizeNSImageStore(std::shared_ptr<CGImageLoader> cgImageLoader, rx::SchedulerRef scheduler)
        : cgImageLoader_(std::move(cgImageLoader)), scheduler_(std::move(scheduler)) {}

    rx::Single<std::optional<platform::Bitmap>> image(const platform::Bitmap& icon,
                                                      double width,
                                                      double height) override;

    std::size_t cachedCount() const { return rxCache_->count(); }

private:
    const std::shared_ptr<CGImageLoader> cgImageLoader_;
    const rx::SchedulerRef scheduler_;
    const std::shared_ptr<RxCache<NSImageStoreKey, platform::Bitmap, NSImageStoreKeyHash>> rxCache_ =
        RxCache<NSImageStoreKey, platform::Bitmap, NSImageStoreKeyHash>::make();
};

}  // namespace velmar
