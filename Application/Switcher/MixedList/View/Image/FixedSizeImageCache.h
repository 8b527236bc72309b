#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>

#include "Application/Switcher/MixedList/View/Image/CGImageLoader.h"
#include "Application/Switcher/MixedList/View/Image/DeferredImageRender.h"
#include "Application/Switcher/MixedList/View/Image/RxCache.h"
#include "Support/Rx/Scheduler.h"

namespace velmar {

// The bytes a bitmap holds: its pixels when it has a buffer of them (a flat image keeps none), and
// the object itself.
inline std::size_t bitmapBytes(const platform::Bitmap& bitmap) {
    std::size_t bytes = sizeof(platform::Bitmap) + bitmap.name().size();
    if (bitmap.hasPixelBuffer()) {
        bytes += static_cast<std::size_t>(bitmap.pixelsWide()) * static_cast<std::size_t>(bitmap.pixelsHigh()) * 4;
    }
    return bytes;
}

// What the fixed-size image stores share: renders on their scheduler at the key's exact pixel size
// and keeps the rendered images under their keys, as many as `limits` allow, the least recently
// used going first: Velmar runs for weeks while applications and their icons come and go. A render
// that gives no image is not kept, so it is tried again. `Key` has `width` and `height` in pixels.
template <class Key, class KeyHash>
class FixedSizeImageCache {
public:
    using Cache = RxCache<Key, platform::Bitmap, KeyHash>;

    // Room for the icons of a few hundred applications at two sizes each.
    static constexpr typename Cache::Limits defaultLimits{512, 32u * 1024u * 1024u};

    // `keyBytes` counts what a key holds beyond its size (an icon it keeps alive).
    FixedSizeImageCache(std::shared_ptr<CGImageLoader> cgImageLoader,
                        rx::SchedulerRef scheduler,
                        std::function<std::size_t(const Key&)> keyBytes = {},
                        typename Cache::Limits limits = defaultLimits)
        : cgImageLoader_(std::move(cgImageLoader)),
          scheduler_(std::move(scheduler)),
          rxCache_(Cache::make(limits, [keyBytes = std::move(keyBytes)](const Key& key, const platform::Bitmap& image) {
              return sizeof(Key) + bitmapBytes(image) + (keyBytes ? keyBytes(key) : 0);
          })) {}

    // The kept image at once, else a render of what `makesImage` makes.
    rx::Single<std::optional<platform::Bitmap>> image(const Key& key, MakesImage makesImage) const {
        auto render = deferredImageRender(cgImageLoader_, std::move(makesImage),
                                          platform::Rect(0, 0, key.width, key.height), scheduler_);
        return rxCache_->get(key, std::move(render));
    }

    std::size_t removeIf(const std::function<bool(const Key&)>& matches) const { return rxCache_->removeIf(matches); }
    std::size_t count() const { return rxCache_->count(); }
    std::size_t bytes() const { return rxCache_->bytes(); }
    const std::shared_ptr<Cache>& cache() const { return rxCache_; }

private:
    const std::shared_ptr<CGImageLoader> cgImageLoader_;
    const rx::SchedulerRef scheduler_;
    const std::shared_ptr<Cache> rxCache_;
};

}  // namespace velmar
