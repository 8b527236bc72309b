#include "Application/Switcher/MixedList/View/MixedListCollectionViewLayout.h"

#include "Platform/UI/CollectionViews/CollectionView.h"

namespace velmar {

using platform::Rect;
using platform::ui::IndexPath;

void MixedListCollectionViewLayout::prepareLayout() {
    attributes_.emplace();
    itemAttributesIndex_.emplace();
    auto collectionView = this->collectionView();
    if (!collectionView) {
        return;
    }
    double y = 0;
    int sections = collectionView->numberOfSections();
    for (int section = 0; section < sections; ++section) {
        int items = collectionView->numberOfItemsInSection(section);
        attributes_->reserve(attributes_->size() + static_cast<std::size_t>(std::max(items, 0)));
        for (int item = 0; item < items; ++item) {
            auto indexPath = IndexPath::forItem(item, section);
            auto attributes = platform::ui::CollectionViewLayoutAttributes::forItem(indexPath);
            attributes->setFrame(Rect(0, y, collectionView->bounds().width(), itemHeight));
            attributes_->push_back(attributes);
            itemAttributesIndex_->emplace_hint(itemAttributesIndex_->end(), indexPath, attributes);
            y += itemHeight;
        }
    }
}

platform::Size MixedListCollectionViewLayout::collectionViewContentSize() const {
    auto collectionView = this->collectionView();
    if (!collectionView) {
        return {};
    }
    int items = collectionView->numberOfSections() > 0 ? collectionView->numberOfItemsInSection(0) : 0;
    return {collectionView->frame().width(), itemHeight * items};
}

platform::ui::LayoutAttributesList MixedListCollectionViewLayout::layoutAttributesForElementsInRect(Rect rect) const {
    platform::ui::LayoutAttributesList result;
    if (!attributes_) {
        return result;
    }
    for (const auto& attributes : *attributes_) {
        if (attributes->frame().intersects(rect)) {
            result.push_back(attributes);
        }
    }
    return result;
}

std::shared_ptr<platform::ui::CollectionViewLayoutAttributes> MixedListCollectionViewLayout::layoutAttributesForItemAt(
    const IndexPath& indexPath) const {
    if (!itemAttributesIndex_) {
        return nullptr;
    }
    auto found = itemAttributesIndex_->find(indexPath);
    return found == itemAttributesIndex_->end() ? nullptr : found->second;
}

}  // namespace velmar
