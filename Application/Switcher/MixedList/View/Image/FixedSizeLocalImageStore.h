#pragma once

#include <memory>

#include "Application/Switcher/MixedList/View/Image/FixedSizeImageCache.h"
#include "Application/Switcher/MixedList/View/Image/ImageStoreKeys.h"
#include "Application/Switcher/MixedList/View/Image/LocalImageStore.h"

namespace velmar {

// Reads and renders image files on its scheduler and keeps the rendered images per URL and pixel
// size, as many as the cache's bounds allow; an unreadable file is not kept and is tried again.
class FixedSizeLocalImageStore final : public LocalImageStore {
public:
    FixedSizeLocalImageStore(std::shared_ptr<CGImageLoader> cgImageLoader, rx::SchedulerRef scheduler)
        : cache_(std::move(cgImageLoader), std::move(scheduler), [](const LocalImageStoreKey& key) {
              return key.url.absoluteString().size();
          }) {}

    rx::Single<std::optional<platform::Bitmap>> image(const platform::URL& url,
                                                     double width,
                                                     double height) override;

    std::size_t cachedCount() const { return cache_.count(); }
    std::size_t cachedBytes() const { return cache_.bytes(); }

private:
    const FixedSizeImageCache<LocalImageStoreKey, LocalImageStoreKeyHash> cache_;
};

}  // namespace velmar
