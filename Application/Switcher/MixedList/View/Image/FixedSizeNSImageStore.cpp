#include "Application/Switcher/MixedList/View/Image/FixedSizeNSImageStore.h"

#include "Platform/UI/Images/Image.h"

namespace velmar {

rx::Single<std::optional<platform::Bitmap>> FixedSizeNSImageStore::image(const platform::Bitmap& icon,
                                                                         double width,
                                                                         double height) {
    using Result = std::optional<platform::Bitmap>;
    auto loader = cgImageLoader_;
    auto render = rx::Single<Result>::deferred([loader, icon, width, height] {
                      std::shared_ptr<const platform::ui::Image> nsImage = platform::ui::Image::withBitmap(icon);
                      return rx::Single<Result>::just(loader->load(nsImage, platform::Rect(0, 0, width, height)));
                  }).subscribeOn(scheduler_);
    return rxCache_->get(NSImageStoreKey{width, height, icon}, std::move(render));
}

}  // namespace velmar
