/*
 * Supplies the factory for item attributes and the defaults of a layout that places nothing, and
 * turns an invalidation into a new layout pass.
 */
#include "Platform/UI/CollectionViews/CollectionViewLayout.h"

#include "Platform/UI/CollectionViews/CollectionView.h"
#include "Platform/UI/Windows/DisplayGeneration.h"

namespace platform::ui {

std::shared_ptr<CollectionViewLayoutAttributes> CollectionViewLayoutAttributes::forItem(
    const IndexPath& indexPath) {
    auto attributes = std::make_shared<CollectionViewLayoutAttributes>();
    attributes->indexPath_ = indexPath;
    return attributes;
}

LayoutAttributesList CollectionViewLayout::layoutAttributesForElementsInRect(Rect) const {
    return {};
}

std::shared_ptr<CollectionViewLayoutAttributes> CollectionViewLayout::layoutAttributesForItemAt(
    const IndexPath&) const {
    return nullptr;
}

// Calls layoutItems() directly instead of marking work for later; with no living collection view,
// nothing is laid out.
void CollectionViewLayout::invalidateLayout() {
    displayMayHaveChanged();
    if (auto view = collectionView()) {
        view->layoutItems();
    }
}

}  // namespace platform::ui
