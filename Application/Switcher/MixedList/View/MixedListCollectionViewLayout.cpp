/*
 * Turns row positions into frames by arithmetic instead of storing a frame per row. prepareLayout
 * takes a snapshot of the width, the row height and the section sizes; both attribute queries
 * check against that snapshot and then go through attributesFor, which fills the cache on demand.
 * Because frames come from the snapshot, a changed row height or item count reaches them only
 * through another prepareLayout.
 */
#include "Application/Switcher/MixedList/View/MixedListCollectionViewLayout.h"

#include <algorithm>
#include <cmath>

#include "Platform/UI/CollectionViews/CollectionView.h"

namespace velmar {

using platform::Rect;
using platform::ui::IndexPath;

void MixedListCollectionViewLayout::prepareLayout() {
    // Cached frames were computed from the previous snapshot and would be stale under the new one.
    made_.clear();
    // Replaced even when there is no collection view: queries then see zero sections and answer
    // with nothing instead of rows from the last preparation.
    prepared_.emplace();
    auto collectionView = this->collectionView();
    if (!collectionView) {
        return;
    }
    prepared_->width = collectionView->bounds().width();
    prepared_->itemHeight = itemHeight;
    long long rows = 0;
    int sections = collectionView->numberOfSections();
    for (int section = 0; section < sections; ++section) {
        int items = std::max(collectionView->numberOfItemsInSection(section), 0);
        prepared_->counts.push_back(items);
        // Stored before the section's own items are added: sizes 2, 0, 3 give first rows 0, 2, 2.
        prepared_->firstRows.push_back(rows);
        rows += items;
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

// Requires a snapshot and a section and item inside it; both callers check this first, as nothing
// here does.
std::shared_ptr<platform::ui::CollectionViewLayoutAttributes> MixedListCollectionViewLayout::attributesFor(
    int section,
    int item) const {
    const auto indexPath = IndexPath::forItem(item, section);
    auto found = made_.find(indexPath);
    if (found != made_.end()) {
        return found->second;
    }
    const double row = static_cast<double>(prepared_->firstRows[static_cast<std::size_t>(section)] + item);
    auto attributes = platform::ui::CollectionViewLayoutAttributes::forItem(indexPath);
    attributes->setFrame(Rect(0, row * prepared_->itemHeight, prepared_->width, prepared_->itemHeight));
    made_.emplace(indexPath, attributes);
    return attributes;
}

platform::ui::LayoutAttributesList MixedListCollectionViewLayout::layoutAttributesForElementsInRect(Rect rect) const {
    platform::ui::LayoutAttributesList result;
    // Rows without height or width intersect nothing.
    if (!prepared_ || !(prepared_->itemHeight > 0) || !(prepared_->width > 0) || rect.isEmpty()) {
        return result;
    }
    const double height = prepared_->itemHeight;
    for (std::size_t section = 0; section < prepared_->counts.size(); ++section) {
        const int count = prepared_->counts[section];
        if (count == 0) {
            continue;
        }
        // The rows from the one that holds the rectangle's top to the one that holds its bottom,
        // bounds included; the exact intersection test below drops those that only touch it.
        const double top = static_cast<double>(prepared_->firstRows[section]) * height;
        // Row numbers relative to the section, possibly outside it. With height 10 and a section
        // starting at y 20, a rectangle from y 15 to 25 gives first -1 and last 0, which the
        // clamping below turns into row 0 alone.
        const double first = std::floor((rect.minY() - top) / height);
        const double last = std::floor((rect.maxY() - top) / height);
        // Written as negated comparisons so that a NaN from odd coordinates skips the section too.
        if (!(last >= 0) || !(first < count)) {
            continue;
        }
        // Clamped while still a double, since converting a value outside the range of int is
        // undefined.
        const int from = first <= 0 ? 0 : static_cast<int>(first);
        const int to = last >= count - 1 ? count - 1 : static_cast<int>(last);
        for (int item = from; item <= to; ++item) {
            auto attributes = attributesFor(static_cast<int>(section), item);
            if (attributes->frame().intersects(rect)) {
                result.push_back(std::move(attributes));
            }
        }
    }
    return result;
}

std::shared_ptr<platform::ui::CollectionViewLayoutAttributes> MixedListCollectionViewLayout::layoutAttributesForItemAt(
    const IndexPath& indexPath) const {
    // The order matters: the section is proved valid before it indexes counts.
    if (!prepared_ || indexPath.section < 0 || static_cast<std::size_t>(indexPath.section) >= prepared_->counts.size() ||
        indexPath.item < 0 || indexPath.item >= prepared_->counts[static_cast<std::size_t>(indexPath.section)]) {
        return nullptr;
    }
    return attributesFor(indexPath.section, indexPath.item);
}

}  // namespace velmar
