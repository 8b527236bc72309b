#pragma once

#include <memory>
#include <vector>

#include "Platform/Graphics/Geometry.h"
#include "Platform/UI/CollectionViews/IndexPath.h"
#include "Platform/UI/Resources/Object.h"
#include "Platform/UI/Windows/DisplayGeneration.h"

// How a collection view lays its items out. A custom layout overrides prepareLayout (called before
// every query round), the content size, the attributes of the elements in a rectangle and those of
// one item. The collection view asks for the elements in its visible rectangle and shows an item
// for each.
namespace platform::ui {

class CollectionView;

class CollectionViewLayoutAttributes {
public:
    enum class Category { item, supplementaryView, decorationView };

    static std::shared_ptr<CollectionViewLayoutAttributes> forItem(const IndexPath& indexPath);

    const IndexPath& indexPath() const { return indexPath_; }
    Category representedElementCategory() const { return category_; }
    Rect frame() const { return frame_; }
    void setFrame(Rect frame) {
        displayMayHaveChanged();
        frame_ = frame;
    }
    Size size() const { return frame_.size; }
    double alpha() const { return alpha_; }
    void setAlpha(double alpha) {
        displayMayHaveChanged();
        alpha_ = alpha;
    }
    int zIndex() const { return zIndex_; }
    void setZIndex(int zIndex) {
        displayMayHaveChanged();
        zIndex_ = zIndex;
    }
    bool isHidden() const { return hidden_; }
    void setHidden(bool hidden) {
        displayMayHaveChanged();
        hidden_ = hidden;
    }

    CollectionViewLayoutAttributes() = default;

private:
    IndexPath indexPath_;
    Category category_ = Category::item;
    Rect frame_;
    double alpha_ = 1;
    int zIndex_ = 0;
    bool hidden_ = false;
};

using LayoutAttributesList = std::vector<std::shared_ptr<CollectionViewLayoutAttributes>>;

class CollectionViewLayout : public Object {
public:
    CollectionViewLayout() = default;

    // The collection view the layout serves (held weakly).
    std::shared_ptr<CollectionView> collectionView() const { return collectionView_.lock(); }

    virtual void prepareLayout() {}
    virtual Size collectionViewContentSize() const { return {}; }
    virtual LayoutAttributesList layoutAttributesForElementsInRect(Rect rect) const;
    virtual std::shared_ptr<CollectionViewLayoutAttributes> layoutAttributesForItemAt(
        const IndexPath& indexPath) const;
    // Tells the collection view to lay its items out again.
    void invalidateLayout();

private:
    friend class CollectionView;
    std::weak_ptr<CollectionView> collectionView_;
};

}  // namespace platform::ui
