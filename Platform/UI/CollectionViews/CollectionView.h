#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Platform/UI/CollectionViews/CollectionViewItem.h"
#include "Platform/UI/CollectionViews/CollectionViewLayout.h"
#include "Platform/UI/CollectionViews/IndexPath.h"
#include "Platform/UI/Views/View.h"
#include "Platform/UI/Windows/DisplayGeneration.h"

// A collection view: items from a data source, placed by a layout, with selection, reuse and
// scrolling.
//
// - The data source and the delegate are held weakly (their owner keeps them). Setting a data
//   source or a layout, or reloadData(), shows the data at once: the collection view asks the
//   layout for the elements in its visible rectangle and the data source for an item for each;
//   items that leave the visible rectangle (scrolling) go to their identifier's reuse queue.
// - makeItem(identifier, indexPath) hands out a waiting item of that identifier (after
//   prepareForReuse()), else makes one: from a class registered for the identifier, else from the
//   nib registered under the identifier (its top-level collection-view item).
// - Selection: setSelectionIndexPaths / selectItems are the program's (the delegate is not told);
//   a click on an item (mouseDown, or userSelectItem) is the user's: the delegate may narrow it
//   (shouldSelectItemsAt) and is told didDeselectItemsAt, then didSelectItemsAt. Items' isSelected
//   follows the selection. A selectable view must be set selectable.
// - Inside a scroll view the collection view is the document: its height is the layout's content
//   height (at least the visible height) and its width the clip view's.
namespace platform::ui {

class CollectionView;

class CollectionViewDataSource {
public:
    virtual ~CollectionViewDataSource() = default;
    virtual int numberOfSectionsInCollectionView(CollectionView&) { return 1; }
    virtual int numberOfItemsInSection(CollectionView& collectionView, int section) = 0;
    virtual std::shared_ptr<CollectionViewItem> itemForRepresentedObjectAt(CollectionView& collectionView,
                                                                           const IndexPath& indexPath) = 0;
};

class CollectionViewDelegate {
public:
    virtual ~CollectionViewDelegate() = default;
    virtual std::set<IndexPath> shouldSelectItemsAt(CollectionView&, const std::set<IndexPath>& indexPaths) {
        return indexPaths;
    }
    virtual void didSelectItemsAt(CollectionView&, const std::set<IndexPath>&) {}
    virtual void didDeselectItemsAt(CollectionView&, const std::set<IndexPath>&) {}
    virtual void willDisplayItem(CollectionView&,
                                 const std::shared_ptr<CollectionViewItem>&,
                                 const IndexPath&) {}
    virtual void didEndDisplayingItem(CollectionView&,
                                      const std::shared_ptr<CollectionViewItem>&,
                                      const IndexPath&) {}
};

// Where scrollToItems places the items (bits, by their platform numbers).
using ScrollPosition = unsigned;
namespace scrollposition {
inline constexpr ScrollPosition none = 0;
inline constexpr ScrollPosition top = 1u << 0;
inline constexpr ScrollPosition centeredVertically = 1u << 1;
inline constexpr ScrollPosition bottom = 1u << 2;
inline constexpr ScrollPosition left = 1u << 3;
inline constexpr ScrollPosition centeredHorizontally = 1u << 4;
inline constexpr ScrollPosition right = 1u << 5;
inline constexpr ScrollPosition leadingEdge = 1u << 6;
inline constexpr ScrollPosition trailingEdge = 1u << 7;
// The smallest horizontal scroll that brings the items in (to the left or right edge).
inline constexpr ScrollPosition nearestVerticalEdge = 1u << 8;
// The smallest vertical scroll that brings the items in (to the top or bottom edge); items
// already in view do not move.
inline constexpr ScrollPosition nearestHorizontalEdge = 1u << 9;
}  // namespace scrollposition

class CollectionView : public View {
public:
    explicit CollectionView(Rect frame = {});
    explicit CollectionView(const Coder& coder);
    ~CollectionView() override;

    std::shared_ptr<CollectionViewDataSource> dataSource() const { return dataSource_.lock(); }
    void setDataSource(const std::shared_ptr<CollectionViewDataSource>& dataSource);
    std::shared_ptr<CollectionViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<CollectionViewDelegate>& delegate) {
        displayMayHaveChanged();
        delegate_ = delegate;
    }
    std::shared_ptr<CollectionViewLayout> collectionViewLayout() const { return layout_; }
    void setCollectionViewLayout(const std::shared_ptr<CollectionViewLayout>& layout);

    bool isSelectable() const { return selectable_; }
    void setSelectable(bool selectable) {
        displayMayHaveChanged();
        selectable_ = selectable;
    }
    bool allowsMultipleSelection() const { return allowsMultiple_; }
    void setAllowsMultipleSelection(bool allows) {
        displayMayHaveChanged();
        allowsMultiple_ = allows;
    }
    bool allowsEmptySelection() const { return allowsEmpty_; }
    void setAllowsEmptySelection(bool allows) {
        displayMayHaveChanged();
        allowsEmpty_ = allows;
    }
    Color backgroundColor() const { return backgroundColor_; }
    void setBackgroundColor(Color color) {
        displayMayHaveChanged();
        backgroundColor_ = color;
    }

    // ---- Data

    void reloadData();
    int numberOfSections() const;
    int numberOfItemsInSection(int section) const;

    void registerItemClass(std::function<std::shared_ptr<CollectionViewItem>()> factory,
                           std::string identifier);
    template <class T>
    void registerItemClass(std::string identifier) {
        registerItemClass([] { return std::make_shared<T>(); }, std::move(identifier));
    }
    void registerNib(std::string nibName, std::string identifier);
    std::shared_ptr<CollectionViewItem> makeItem(const std::string& identifier, const IndexPath& indexPath);
    std::size_t reusableItemCount(const std::string& identifier) const;

    // ---- Items shown

    // The item shown at an index path (null when it is not in view).
    std::shared_ptr<CollectionViewItem> itemAt(const IndexPath& indexPath) const;
    std::vector<std::shared_ptr<CollectionViewItem>> visibleItems() const;
    std::set<IndexPath> indexPathsForVisibleItems() const;
    std::optional<IndexPath> indexPathForItem(const std::shared_ptr<CollectionViewItem>& item) const;
    std::optional<IndexPath> indexPathForItemAtPoint(Point point) const;
    std::optional<Rect> frameForItemAt(const IndexPath& indexPath) const;

    // ---- Selection

    const std::set<IndexPath>& selectionIndexPaths() const { return selection_; }
    void setSelectionIndexPaths(const std::set<IndexPath>& indexPaths);
    void selectItems(const std::set<IndexPath>& indexPaths, ScrollPosition position);
    void deselectItems(const std::set<IndexPath>& indexPaths);
    void deselectAll();
    // A click on an item, as the user makes it (the delegate is consulted and told).
    void userSelectItem(const IndexPath& indexPath);

    // ---- Scrolling

    void scrollToItems(const std::set<IndexPath>& indexPaths, ScrollPosition position);
    // The visible rectangle last laid out (the bounds when not in a scroll view or window).
    Rect layoutRect() const;

    // Lays the items of the visible rectangle out now.
    void layoutItems();

    bool isFlipped() const override { return true; }
    bool acceptsFirstResponder() const override { return true; }
    void mouseDown(const Event& event) override;
    void setFrame(Rect frame) override;
    void visibleRectDidChange() override;

private:
    void recycle(const IndexPath& indexPath);
    void recycleAll();
    void applySelection(const std::set<IndexPath>& selection);
    std::set<IndexPath> validated(const std::set<IndexPath>& indexPaths) const;

    std::weak_ptr<CollectionViewDataSource> dataSource_;
    std::weak_ptr<CollectionViewDelegate> delegate_;
    std::shared_ptr<CollectionViewLayout> layout_;
    bool selectable_ = false;
    bool allowsMultiple_ = false;
    bool allowsEmpty_ = true;
    Color backgroundColor_ = Color::white();
    std::set<IndexPath> selection_;
    std::map<IndexPath, std::shared_ptr<CollectionViewItem>> displayed_;
    std::map<std::string, std::vector<std::shared_ptr<CollectionViewItem>>> reuse_;
    std::map<std::string, std::function<std::shared_ptr<CollectionViewItem>()>> classes_;
    std::map<std::string, std::string> nibs_;
    bool inLayout_ = false;
    Rect layoutRect_;
};

}  // namespace platform::ui
