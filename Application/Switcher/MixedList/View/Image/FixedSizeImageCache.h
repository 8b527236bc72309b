#pragma once

#include <cstddef>
#include <memory>
#include <optional>

#include "Application/Switcher/MixedList/View/Image/CGImageLoader.h"
#include "Application/Switcher/MixedList/View/Image/DeferredImageRender.h"
#include "Application/Switcher/MixedList/View/Image/RxCache.h"
#include "Support/Rx/Scheduler.h"

namespace velmar {

// What the fixed-size image stores share: renders on their scheduler at the key's exact pixel size
// and keeps every rendered image under its key for as long as the store lives. A render that gives
// no image is not kept, so it is tried again. `Key` has `width` and `height` in pixels.
template <class Key, class KeyHash>
class FixedSizeImageCache {
public:
    FixedSizeImageCache(std::shared_ptr<CGImageLoader> cgImageLoader, rx::SchedulerRef scheduler)
        : cgImageLoader_(std::move(cgImageLoader)), scheduler_(std::move(scheduler)) {}

    // The kept image at once, else a render of what `makesImage` makes.
    rx::Single<std::optional<platform::Bitmap>> image(const Key& key, MakesImage makesImage) const {
        auto render = deferredImageRender(cgImageLoader_, std::move(makesImage),
                                          platform::Rect(0, 0, key.width, key.height), scheduler_);
        return rxCache_->get(key, std::move(render));
    }

    std::size_t count() const { return rxCache_->count(); }

private:
    const std::shared_ptr<CGImageLoader> cgImageLoader_;
    const rx::SchedulerRef scheduler_;
    const std::shared_ptr<RxCache<Key, platform::Bitmap, KeyHash>> rxCache_ = RxCache<Key, platform::Bitmap, KeyHash>::make();
};

}  // namespace velmar
