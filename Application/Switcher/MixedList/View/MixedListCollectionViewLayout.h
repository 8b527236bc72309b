#pragma once

#include <map>
#include <optional>

#include "Platform/UI/CollectionViews/CollectionViewLayout.h"

namespace velmar {

// One full-width column of rows of equal height, no spacing, no insets. The y position runs on
// across sections; the content height counts the rows of section 0, as every list here has one
// section. Rebuilt in full at every preparation.
class MixedListCollectionViewLayout : public platform::ui::CollectionViewLayout {
public:
    MixedListCollectionViewLayout() = default;

    // Points; takes effect at the next preparation.
    double itemHeight = 32;

    void prepareLayout() override;
    platform::Size collectionViewContentSize() const override;
    // The prepared attributes whose frame intersects the rectangle (touching is not enough), in
    // order; nothing before the first preparation.
    platform::ui::LayoutAttributesList layoutAttributesForElementsInRect(platform::Rect rect) const override;
    std::shared_ptr<platform::ui::CollectionViewLayoutAttributes> layoutAttributesForItemAt(
        const platform::ui::IndexPath& indexPath) const override;

    const std::optional<platform::ui::LayoutAttributesList>& attributes() const { return attributes_; }

private:
    std::optional<platform::ui::LayoutAttributesList> attributes_;
    std::optional<std::map<platform::ui::IndexPath, std::shared_ptr<platform::ui::CollectionViewLayoutAttributes>>>
        itemAttributesIndex_;
};

}  // namespace velmar
