#include "Application/Switcher/MixedList/View/Image/FixedSizeNSImageStore.h"

#include "Platform/UI/Images/Image.h"

namespace velmar {

rx::Single<std::optional<platform::Bitmap>> FixedSizeNSImageStore::image(const platform::Bitmap& icon,
                                                                        double width,
                                                                        double height) {
    return cache_.image(NSImageStoreKey{width, height, icon},
                        [icon] { return platform::ui::Image::withBitmap(icon); });
}

}  // namespace velmar
