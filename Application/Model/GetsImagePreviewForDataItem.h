#pragma once

#include <optional>

#include "Application/Model/RxWindowImageRetriever.h"
#include "Application/Switcher/MixedList/MixedListDataItem.h"
#include "Support/Rx/Observable.h"

namespace velmar {

// The picture stream of a switcher list item, for its preview.
class GetsImagePreviewForDataItem {
public:
    virtual ~GetsImagePreviewForDataItem() = default;

    // A stream for a window item; nothing for any other kind of item.
    virtual std::optional<rx::Observable<WindowImage>> getImagePreview(
        const MixedListDataItem& forDataItem) = 0;
};

}  // namespace velmar
