/*
 * Tries the item against the three known kinds in turn and fills the one registered preview of the
 * kind that matches. Previews are reused, so a later item of the same kind changes the very object
 * returned for an earlier one. The item is set before the return; its text is then in place, while
 * its picture may still be loading.
 */
#include "Application/Switcher/MixedList/View/Preview/MixedListPreviewDataSource.h"

#include "Application/Switcher/MixedList/View/Preview/InstalledApplicationMixedListPreview.h"
#include "Application/Switcher/MixedList/View/Preview/TabMixedListPreview.h"
#include "Application/Switcher/MixedList/View/Preview/WindowMixedListPreview.h"
#include "Support/Base/BrokenInvariant.h"

namespace velmar {

namespace {

// Treats a miss as a broken invariant, so the callers use the result without a null check.
template <class Preview>
std::shared_ptr<Preview> registered(const MixedListPreviewRegistry& registry) {
    auto preview = registry.preview<Preview>();
    if (!preview) {
        base::stopOnBrokenInvariant("the preview registry holds no preview of the kind asked for");
    }
    return preview;
}

}  // namespace

std::shared_ptr<MixedListPreview> MixedListPreviewDataSource::preview(
    const MixedListDataItemRef& forDataItem) const {
    if (auto item = std::dynamic_pointer_cast<const WindowMixedListDataItem>(forDataItem)) {
        auto preview = registered<WindowMixedListPreview>(*mixedListPreviewPool);
        preview->setDataItem(item);
        return preview;
    }
    if (auto item = std::dynamic_pointer_cast<const InstalledApplicationMixedListDataItem>(forDataItem)) {
        auto preview = registered<InstalledApplicationMixedListPreview>(*mixedListPreviewPool);
        preview->setDataItem(item);
        return preview;
    }
    if (auto item = std::dynamic_pointer_cast<const TabMixedListDataItem>(forDataItem)) {
        auto preview = registered<TabMixedListPreview>(*mixedListPreviewPool);
        preview->setDataItem(item);
        return preview;
    }
    // An absent item ends here too, since casting a null pointer gives null for each kind.
    return nullptr;
}

}  // namespace velmar
