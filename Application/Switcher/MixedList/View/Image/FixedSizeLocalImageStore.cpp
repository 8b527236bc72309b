#include "Application/Switcher/MixedList/View/Image/FixedSizeLocalImageStore.h"

#include "Platform/UI/Images/Image.h"

namespace velmar {

rx::Single<std::optional<platform::Bitmap>> FixedSizeLocalImageStore::image(const platform::URL& url,
                                                                           double width,
                                                                           double height) {
    return cache_.image(LocalImageStoreKey{width, height, url},
                        [url] { return platform::ui::Image::byReferencingURL(url); });
}

}  // namespace velmar
