#pragma once

#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "Platform/UI/CollectionViews/CollectionViewLayout.h"

namespace velmar {

// One full-width column of rows of equal height, no spacing, no insets. The y position runs on
// across sections; the content height counts the rows of section 0, as every list here has one
// section.
//
// Every row's frame follows from its position alone, so a preparation keeps only the row height,
// the width and the sections' sizes, and a row's attributes are made when it is first asked for
// (and kept until the next preparation, so repeated queries hand out the same attributes). A list
// is prepared again at every keystroke, and the collection view asks only for the visible rows: a
// preparation then costs nothing per item, and a rectangle query only the rows it meets.
class MixedListCollectionViewLayout : public platform::ui::CollectionViewLayout {
public:
    MixedListCollectionViewLayout() = default;

    // Points; takes effect at the next preparation.
    double itemHeight = 32;

    void prepareLayout() override;
    platform::Size collectionViewContentSize() const override;
    // The attributes of the rows whose frame intersects the rectangle (touching is not enough), in
    // order; nothing before the first preparation.
    platform::ui::LayoutAttributesList layoutAttributesForElementsInRect(platform::Rect rect) const override;
    // Nothing for an index path that the last preparation did not lay out.
    std::shared_ptr<platform::ui::CollectionViewLayoutAttributes> layoutAttributesForItemAt(
        const platform::ui::IndexPath& indexPath) const override;

    // The rows whose attributes have been made since the last preparation (for tests of the cost).
    std::size_t madeAttributesCount() const { return made_.size(); }

private:
    struct Prepared {
        double width = 0;
        double itemHeight = 0;
        // Per section: its number of items and the index of its first row in the column.
        std::vector<int> counts;
        std::vector<long long> firstRows;
    };

    std::shared_ptr<platform::ui::CollectionViewLayoutAttributes> attributesFor(int section, int item) const;

    std::optional<Prepared> prepared_;
    mutable std::map<platform::ui::IndexPath, std::shared_ptr<platform::ui::CollectionViewLayoutAttributes>> made_;
};

}  // namespace velmar
