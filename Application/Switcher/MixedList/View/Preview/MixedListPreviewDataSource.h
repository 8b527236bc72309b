#pragma once

#include <memory>

#include "Application/Switcher/MixedList/MixedListDataItem.h"
#include "Application/Switcher/MixedList/View/Preview/MixedListPreviewRegistry.h"

namespace velmar {

// Picks the preview that fits an item from the registry, hands it the item and returns it; an item
// of another kind gets no preview and touches none.
struct MixedListPreviewDataSource {
    std::shared_ptr<MixedListPreviewRegistry> mixedListPreviewPool;

    std::shared_ptr<MixedListPreview> preview(const MixedListDataItemRef& forDataItem) const;
};

}  // namespace velmar
