#pragma once

#include <memory>

#include "Application/Switcher/MixedList/View/Image/CGImageLoader.h"
#include "Application/Switcher/MixedList/View/Image/ImageStoreKeys.h"
#include "Application/Switcher/MixedList/View/Image/LocalImageStore.h"
#include "Application/Switcher/MixedList/View/Image/RxCache.h"
#include "Support/Rx/Scheduler.h"

namespace velmar {

// Reads and renders image files on its scheduler and keeps every rendered image per URL and pixel
// size for as long as the store lives; an unreadable file is not kept and is tried again.
class FixedSizeLocalImageStore final : public LocalImageStore {
public:
    FixedSizeLocalImageStore(std::shared_ptr<CGImageLoader> cgImageLoader, rx::SchedulerRef scheduler)
        : cgImageLoader_(std::move(cgImageLoader)), scheduler_(std::move(scheduler)) {}

    rx::Single<std::optional<platform::Bitmap>> image(const platform::URL& url,
                                                      double width,
                                                      double height) override;

    std::size_t cachedCount() const { return rxCache_->count(); }

private:
    const std::shared_ptr<CGImageLoader> cgImageLoader_;
    const rx::SchedulerRef scheduler_;
    const std::shared_ptr<RxCache<LocalImageStoreKey, platform::Bitmap, LocalImageStoreKeyHash>> rxCache_ =
        RxCache<LocalImageStoreKey, platform::Bitmap, LocalImageStoreKeyHash>::make();
};

}  // namespace velmar
