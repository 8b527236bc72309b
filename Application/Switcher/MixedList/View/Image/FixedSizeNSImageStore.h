#pragma once

#include <memory>

#include "Application/Switcher/MixedList/View/Image/FixedSizeImageCache.h"
#include "Application/Switcher/MixedList/View/Image/ImageStoreKeys.h"
#include "Application/Switcher/MixedList/View/Image/NSImageStore.h"

namespace velmar {

// Renders icons on its scheduler and keeps the rendered icons per icon and pixel size, as many as
// the cache's bounds allow. The cache is consulted when image() is called: an icon rendered by then
// is delivered at once on the subscribing thread. When an application terminates, the images of
// its icon are dropped: nothing will ask for them again.
class FixedSizeNSImageStore final : public NSImageStore {
public:
    FixedSizeNSImageStore(std::shared_ptr<CGImageLoader> cgImageLoader, rx::SchedulerRef scheduler);
    ~FixedSizeNSImageStore() override;
    FixedSizeNSImageStore(const FixedSizeNSImageStore&) = delete;
    FixedSizeNSImageStore& operator=(const FixedSizeNSImageStore&) = delete;

    rx::Single<std::optional<platform::Bitmap>> image(const platform::Bitmap& icon,
                                                     double width,
                                                     double height) override;

    // Drops the images rendered from this icon, at every size.
    std::size_t removeImages(const platform::Bitmap& icon) const;

    std::size_t cachedCount() const { return cache_.count(); }
    std::size_t cachedBytes() const { return cache_.bytes(); }

private:
    const FixedSizeImageCache<NSImageStoreKey, NSImageStoreKeyHash> cache_;
    // The registration for terminated applications.
    std::shared_ptr<const void> terminationObserver_;
};

}  // namespace velmar
