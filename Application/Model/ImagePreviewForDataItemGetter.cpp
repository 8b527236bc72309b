/*
 * Recognises a window item by its runtime type and asks the shared image store for its window's
 * stream; other items give nothing.
 */
#include "Application/Model/ImagePreviewForDataItemGetter.h"

#include "Application/Switcher/MixedList/WindowMixedListDataItem.h"

namespace velmar {

std::optional<rx::Observable<WindowImage>> ImagePreviewForDataItemGetter::getImagePreview(
    const MixedListDataItem& forDataItem) {
    if (const auto* windowItem = dynamic_cast<const WindowMixedListDataItem*>(&forDataItem)) {
        return windowImageStore_->image(*windowItem->window);
    }
    return std::nullopt;
}

}  // namespace velmar
