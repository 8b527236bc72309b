/*
 * Looks up a rendered image by width, height and URL, and hands the cache a deferred load and
 * render to run on a miss.
 */
#include "Application/Switcher/MixedList/View/Image/FixedSizeLocalImageStore.h"

#include "Platform/UI/Images/Image.h"

namespace velmar {

rx::Single<std::optional<platform::Bitmap>> FixedSizeLocalImageStore::image(const platform::URL& url,
                                                                            double width,
                                                                            double height) {
    using Result = std::optional<platform::Bitmap>;
    // The render captures the loader and not the store, so a subscription made later doesn't
    // depend on the store still existing.
    auto loader = cgImageLoader_;
    // The image object is made inside the subscription, so the file is read on the scheduler.
    auto render = rx::Single<Result>::deferred([loader, url, width, height] {
                      std::shared_ptr<const platform::ui::Image> nsImage = platform::ui::Image::byReferencingURL(url);
                      return rx::Single<Result>::just(loader->load(nsImage, platform::Rect(0, 0, width, height)));
                  }).subscribeOn(scheduler_);
    // The look-up happens during this call, not at subscription.
    return rxCache_->get(LocalImageStoreKey{width, height, url}, std::move(render));
}

}  // namespace velmar
