/*
 * Shows those items of a data source that fall in the visible rectangle and recycles the others.
 * Changes of data, layout, size or scroll position lead to layoutItems, which asks the layout for
 * frames, gives up items that left and fetches new ones from the data source. The source can get
 * them from makeItem, which draws on the queues that recycle fills. displayed_ maps index paths to
 * the items on show; selection_ also holds paths out of sight, so an item gets its selected state
 * when it appears. inLayout_ stops a pass from starting inside another.
 */
#include "Platform/UI/CollectionViews/CollectionView.h"

#include <algorithm>

#include "Platform/UI/Resources/Nib.h"
#include "Platform/UI/Views/ClipView.h"
#include "Platform/UI/Views/ScrollView.h"
#include "Platform/UI/Windows/DisplayGeneration.h"
#include "Support/Base/BrokenInvariant.h"

namespace platform::ui {

namespace {

// set_difference needs both ranges sorted, which sets are. {1, 2, 3} without {2} gives {1, 3}.
std::set<IndexPath> difference(const std::set<IndexPath>& a, const std::set<IndexPath>& b) {
    std::set<IndexPath> result;
    std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::inserter(result, result.end()));
    return result;
}

}  // namespace

CollectionView::CollectionView(Rect frame) : View(frame) {}

CollectionView::CollectionView(const Coder& coder) : View(coder) {}

CollectionView::~CollectionView() = default;

void CollectionView::setDataSource(const std::shared_ptr<CollectionViewDataSource>& dataSource) {
    displayMayHaveChanged();
    dataSource_ = dataSource;
    reloadData();
}

void CollectionView::setCollectionViewLayout(const std::shared_ptr<CollectionViewLayout>& layout) {
    displayMayHaveChanged();
    // The old layout loses its link before the new one gets its own. In the other order, setting
    // the same layout again would leave it without a view.
    if (layout_) {
        layout_->collectionView_.reset();
    }
    layout_ = layout;
    if (layout_) {
        layout_->collectionView_ = self<CollectionView>();
    }
    layoutItems();
}

// ---- Data

void CollectionView::reloadData() {
    displayMayHaveChanged();
    // Items still in displayed_ would only be moved by layoutItems and keep their old contents, so
    // all are given back first. The selection is trimmed before the layout because new items take
    // their selected state from it.
    recycleAll();
    selection_ = validated(selection_);
    layoutItems();
}

int CollectionView::numberOfSections() const {
    auto source = dataSource();
    if (!source) {
        return 0;
    }
    return source->numberOfSectionsInCollectionView(const_cast<CollectionView&>(*this));
}

int CollectionView::numberOfItemsInSection(int section) const {
    auto source = dataSource();
    // A section out of range counts as empty here, so the data source is not asked about a section
    // it did not report.
    if (!source || section < 0 || section >= numberOfSections()) {
        return 0;
    }
    return source->numberOfItemsInSection(const_cast<CollectionView&>(*this), section);
}

// Keeps the paths the data source still has: in a section of 3 items, item 2 stays and item 3
// goes. Without a data source nothing stays.
std::set<IndexPath> CollectionView::validated(const std::set<IndexPath>& indexPaths) const {
    std::set<IndexPath> valid;
    for (const auto& path : indexPaths) {
        if (path.item >= 0 && path.item < numberOfItemsInSection(path.section)) {
            valid.insert(path);
        }
    }
    return valid;
}

void CollectionView::registerItemClass(std::function<std::shared_ptr<CollectionViewItem>()> factory,
                                       std::string identifier) {
    classes_[std::move(identifier)] = std::move(factory);
}

void CollectionView::registerNib(std::string nibName, std::string identifier) {
    nibs_[std::move(identifier)] = std::move(nibName);
}

// Prefers a waiting item of this identifier, then a registered class, then a registered nib, and
// last a nib named like the identifier itself. Only a reused item gets prepareForReuse. The index
// path has no influence on the choice.
std::shared_ptr<CollectionViewItem> CollectionView::makeItem(const std::string& identifier,
                                                             const IndexPath&) {
    auto& queue = reuse_[identifier];
    if (!queue.empty()) {
        auto item = queue.back();
        // Taken off the queue before prepareForReuse runs, so that code called from there cannot
        // be handed the same item again.
        queue.pop_back();
        ++item->reuses_;
        item->prepareForReuse();
        return item;
    }
    std::shared_ptr<CollectionViewItem> item;
    if (auto found = classes_.find(identifier); found != classes_.end()) {
        item = found->second();
    } else {
        std::string nibName = identifier;
        if (auto named = nibs_.find(identifier); named != nibs_.end()) {
            nibName = named->second;
        }
        // Checked before loading, so that a mistyped identifier stops with a message that names
        // it.
        if (!Nib::isRegistered(nibName)) {
            base::stopOnBrokenInvariant(
                "makeItemWithIdentifier: nothing is registered for the identifier \"" + identifier + "\"");
        }
        item = Nib::loadTopLevel<CollectionViewItem>(nibName);
    }
    if (!item) {
        base::stopOnBrokenInvariant("makeItemWithIdentifier: the identifier \"" + identifier +
                                    "\" made no item");
    }
    // recycle files the item under this identifier later; without it the item would not be queued
    // for reuse.
    item->identifier_ = identifier;
    // The result is not used: the call has the view loaded before the data source fills the item
    // in.
    item->view();
    return item;
}

std::size_t CollectionView::reusableItemCount(const std::string& identifier) const {
    // Uses find because operator[] would add an empty queue, which a const method cannot do.
    auto found = reuse_.find(identifier);
    return found == reuse_.end() ? 0 : found->second.size();
}

// ---- Laying out

Rect CollectionView::layoutRect() const {
    return layoutRect_;
}

void CollectionView::recycle(const IndexPath& indexPath) {
    auto found = displayed_.find(indexPath);
    if (found == displayed_.end()) {
        return;
    }
    // Holds the item once its map entry is gone. The entry goes first, so the delegate finds the
    // item no longer shown, while the item's link to this view is cut only after the delegate was
    // told. An item without an identifier is not queued and lives on only if someone else holds
    // it.
    auto item = found->second;
    displayed_.erase(found);
    if (item->isViewLoaded()) {
        item->view()->removeFromSuperview();
    }
    if (auto delegate = this->delegate()) {
        delegate->didEndDisplayingItem(*this, item, indexPath);
    }
    item->collectionView_.reset();
    if (!item->identifier().empty()) {
        reuse_[item->identifier()].push_back(item);
    }
}

void CollectionView::recycleAll() {
    // The paths are copied because recycle erases from displayed_, which would break a loop
    // running over the map itself.
    std::vector<IndexPath> shown;
    for (const auto& entry : displayed_) {
        shown.push_back(entry.first);
    }
    for (const auto& path : shown) {
        recycle(path);
    }
}

void CollectionView::layoutItems() {
    displayMayHaveChanged();
    // The pass changes frames, scrolls, and calls the data source and the delegate, and these can
    // lead back here. Such a nested call returns at once and is not made up for later.
    if (inLayout_) {
        return;
    }
    inLayout_ = true;
    auto source = dataSource();
    // Without data or a layout nothing can be shown. The flag has to be cleared on this way out
    // too, or no later pass would run.
    if (!source || !layout_) {
        recycleAll();
        inLayout_ = false;
        return;
    }
    auto clip = std::dynamic_pointer_cast<ClipView>(superview());
    // Follows the clip view's size only when this view is its document. The width is set before
    // prepareLayout so that the layout can measure with it; the height is known only afterwards.
    if (clip && clip->documentView().get() == this) {
        View::setFrame(Rect(frame().origin, Size{clip->bounds().width(), frame().height()}));
    }
    layout_->prepareLayout();
    if (clip && clip->documentView().get() == this) {
        Size content = layout_->collectionViewContentSize();
        // At least as tall as the clip view, so the space below a few items still belongs to this
        // view: content of 120 in a clip of 400 gives 400, content of 900 stays 900.
        View::setFrame(Rect(frame().origin,
                            Size{clip->bounds().width(), std::max(content.height, clip->bounds().height())}));
        // Scrolls to the present origin again, now that the document may have become shorter, and
        // only then has the scroll view reflect the result.
        clip->scrollToPoint(clip->bounds().origin);
        if (auto scrollView = std::dynamic_pointer_cast<ScrollView>(clip->superview())) {
            scrollView->reflectScrolledClipView();
        }
    }
    // A view with neither a superview nor a window counts as wholly visible, so it can be laid out
    // on its own.
    Rect visible = (superview() || window()) ? visibleRect() : bounds();
    layoutRect_ = visible;
    // A map sorts by index path, so new items are asked for in that order, whatever order the
    // layout answers in.
    std::map<IndexPath, Rect> wanted;
    if (!visible.isEmpty()) {
        int sections = numberOfSections();
        for (const auto& attributes : layout_->layoutAttributesForElementsInRect(visible)) {
            if (!attributes ||
                attributes->representedElementCategory() != CollectionViewLayoutAttributes::Category::item ||
                attributes->isHidden()) {
                continue;
            }
            const auto& path = attributes->indexPath();
            // Paths the data source does not have are dropped, in case the layout answers from
            // older numbers; the source is then not asked for such items.
            if (path.section < 0 || path.section >= sections || path.item < 0 ||
                path.item >= numberOfItemsInSection(path.section)) {
                continue;
            }
            wanted[path] = attributes->frame();
        }
    }
    // Collected first because recycle changes displayed_. Recycling comes before the fetching
    // below, so makeItem can hand out the items that just left within the same pass.
    std::vector<IndexPath> leaving;
    for (const auto& entry : displayed_) {
        if (wanted.find(entry.first) == wanted.end()) {
            leaving.push_back(entry.first);
        }
    }
    for (const auto& path : leaving) {
        recycle(path);
    }
    auto self = this->self<CollectionView>();
    for (const auto& [path, itemFrame] : wanted) {
        // An item already on show is only moved; the data source is not asked for it again.
        if (auto shown = displayed_.find(path); shown != displayed_.end()) {
            shown->second->view()->setFrame(itemFrame);
            continue;
        }
        auto item = source->itemForRepresentedObjectAt(*this, path);
        // Without an item the path stays out of displayed_, so the next pass asks for it again.
        if (!item) {
            continue;
        }
        // The item knows its view and its selected state before the delegate hears of it, and the
        // delegate hears of it before its view is added.
        item->collectionView_ = self;
        item->setSelected(selection_.count(path) > 0);
        if (auto delegate = this->delegate()) {
            delegate->willDisplayItem(*this, item, path);
        }
        auto view = item->view();
        view->setFrame(itemFrame);
        addSubview(view);
        displayed_[path] = item;
    }
    inLayout_ = false;
}

void CollectionView::setFrame(Rect frame) {
    displayMayHaveChanged();
    Rect old = this->frame();
    View::setFrame(frame);
    // A move without a change of size starts no layout from here, nor does a change made during a
    // pass.
    if (old.size != frame.size && !inLayout_) {
        layoutItems();
    }
}

void CollectionView::visibleRectDidChange() {
    if (!inLayout_) {
        layoutItems();
    }
}

// ---- Items shown

std::shared_ptr<CollectionViewItem> CollectionView::itemAt(const IndexPath& indexPath) const {
    // Null for an item out of sight, even if the data source has one at this path.
    auto found = displayed_.find(indexPath);
    return found == displayed_.end() ? nullptr : found->second;
}

std::vector<std::shared_ptr<CollectionViewItem>> CollectionView::visibleItems() const {
    std::vector<std::shared_ptr<CollectionViewItem>> items;
    for (const auto& entry : displayed_) {
        items.push_back(entry.second);
    }
    return items;
}

std::set<IndexPath> CollectionView::indexPathsForVisibleItems() const {
    std::set<IndexPath> paths;
    for (const auto& entry : displayed_) {
        paths.insert(entry.first);
    }
    return paths;
}

std::optional<IndexPath> CollectionView::indexPathForItem(
    const std::shared_ptr<CollectionViewItem>& item) const {
    for (const auto& entry : displayed_) {
        if (entry.second == item) {
            return entry.first;
        }
    }
    return std::nullopt;
}

std::optional<IndexPath> CollectionView::indexPathForItemAtPoint(Point point) const {
    for (const auto& entry : displayed_) {
        // Item views are subviews of this one, so the point has to be in this view's coordinates;
        // mouseDown converts it first.
        if (entry.second->isViewLoaded() && entry.second->view()->frame().contains(point)) {
            return entry.first;
        }
    }
    return std::nullopt;
}

std::optional<Rect> CollectionView::frameForItemAt(const IndexPath& indexPath) const {
    if (!layout_) {
        return std::nullopt;
    }
    // Asks the layout and not displayed_, so it can answer for items out of sight too, which
    // scrollToItems needs.
    auto attributes = layout_->layoutAttributesForItemAt(indexPath);
    return attributes ? std::optional<Rect>(attributes->frame()) : std::nullopt;
}

// ---- Selection

void CollectionView::applySelection(const std::set<IndexPath>& selection) {
    // Items out of sight need nothing here, as layoutItems sets their state when they appear. The
    // delegate is not told; callers that act for the user do that themselves.
    selection_ = selection;
    for (const auto& [path, item] : displayed_) {
        bool selected = selection_.count(path) > 0;
        if (item->isSelected() != selected) {
            item->setSelected(selected);
        }
    }
}

void CollectionView::setSelectionIndexPaths(const std::set<IndexPath>& indexPaths) {
    displayMayHaveChanged();
    applySelection(indexPaths);
}

void CollectionView::selectItems(const std::set<IndexPath>& indexPaths, ScrollPosition position) {
    displayMayHaveChanged();
    // With multiple selection the new paths join the old ones, otherwise they replace them. The
    // delegate is not asked, unlike for a selection by the user.
    std::set<IndexPath> selection = allowsMultiple_ ? selection_ : std::set<IndexPath>();
    selection.insert(indexPaths.begin(), indexPaths.end());
    applySelection(selection);
    if (position != scrollposition::none) {
        scrollToItems(indexPaths, position);
    }
}

void CollectionView::deselectItems(const std::set<IndexPath>& indexPaths) {
    displayMayHaveChanged();
    applySelection(difference(selection_, indexPaths));
}

void CollectionView::deselectAll() {
    displayMayHaveChanged();
    applySelection({});
}

void CollectionView::userSelectItem(const IndexPath& indexPath) {
    if (!selectable_) {
        return;
    }
    // Only a path not yet selected is put to the delegate, which may cut the set down. If nothing
    // is left the selection stays as it is, so a click on a selected item does not deselect it.
    std::set<IndexPath> wanted{indexPath};
    std::set<IndexPath> toSelect = difference(wanted, selection_);
    if (auto delegate = this->delegate(); delegate && !toSelect.empty()) {
        toSelect = delegate->shouldSelectItemsAt(*this, toSelect);
    }
    if (toSelect.empty()) {
        return;
    }
    // With item 1 selected and item 3 clicked, single selection deselects {1} and ends with {3};
    // multiple selection deselects nothing and ends with {1, 3}.
    std::set<IndexPath> toDeselect =
        allowsMultiple_ ? std::set<IndexPath>() : difference(selection_, toSelect);
    std::set<IndexPath> selection = difference(selection_, toDeselect);
    selection.insert(toSelect.begin(), toSelect.end());
    applySelection(selection);
    // The delegate may let go of the last other owner of this view between the two calls. By then
    // the selection is already changed, so the delegate can read the new one.
    auto keepAlive = self<CollectionView>();
    if (auto delegate = this->delegate()) {
        if (!toDeselect.empty()) {
            delegate->didDeselectItemsAt(*this, toDeselect);
        }
        delegate->didSelectItemsAt(*this, toSelect);
    }
}

void CollectionView::mouseDown(const Event& event) {
    Point point = convertFromWindow(event.locationInWindow());
    if (auto path = indexPathForItemAtPoint(point)) {
        userSelectItem(*path);
        return;
    }
    // A click beside the items clears the selection where an empty one is allowed. The old set is
    // copied first, because the delegate is told what was deselected.
    if (selectable_ && allowsEmpty_ && !selection_.empty()) {
        auto previous = selection_;
        applySelection({});
        if (auto delegate = this->delegate()) {
            delegate->didDeselectItemsAt(*this, previous);
        }
    }
}

// ---- Scrolling

void CollectionView::scrollToItems(const std::set<IndexPath>& indexPaths, ScrollPosition position) {
    displayMayHaveChanged();
    auto clip = std::dynamic_pointer_cast<ClipView>(superview());
    if (!clip || !layout_ || indexPaths.empty()) {
        return;
    }
    // Becomes the smallest rectangle around the frames found; paths the layout has no frame for
    // are passed over. (0, 0, 10, 10) and (20, 30, 10, 10) give (0, 0, 30, 40).
    std::optional<Rect> target;
    for (const auto& path : indexPaths) {
        auto frame = frameForItemAt(path);
        if (!frame) {
            continue;
        }
        if (!target) {
            target = *frame;
        } else {
            double x0 = std::min(target->minX(), frame->minX()), y0 = std::min(target->minY(), frame->minY());
            double x1 = std::max(target->maxX(), frame->maxX()), y1 = std::max(target->maxY(), frame->maxY());
            target = Rect(x0, y0, x1 - x0, y1 - y0);
        }
    }
    if (!target) {
        return;
    }
    Rect visible = clip->documentVisibleRect();
    Point origin = visible.origin;
    // The vertical and horizontal flags are handled apart, so one of each can be combined. Within
    // a direction the first match in this order wins, and a direction without a flag keeps its
    // origin.
    if (position & scrollposition::top) {
        origin.y = target->minY();
    } else if (position & scrollposition::centeredVertically) {
        origin.y = target->midY() - visible.height() / 2;
    } else if (position & scrollposition::bottom) {
        origin.y = target->maxY() - visible.height();
    } else if (position & scrollposition::nearestHorizontalEdge) {
        // A horizontal edge is a top or bottom one, so this moves y, and only as far as needed.
        // With 100 to 300 visible, a target from 350 to 390 gives 190, and one that lies inside
        // moves nothing.
        if (target->minY() < visible.minY()) {
            origin.y = target->minY();
        } else if (target->maxY() > visible.maxY()) {
            origin.y = target->maxY() - visible.height();
        }
    }
    if (position & (scrollposition::left | scrollposition::leadingEdge)) {
        origin.x = target->minX();
    } else if (position & scrollposition::centeredHorizontally) {
        origin.x = target->midX() - visible.width() / 2;
    } else if (position & (scrollposition::right | scrollposition::trailingEdge)) {
        origin.x = target->maxX() - visible.width();
    } else if (position & scrollposition::nearestVerticalEdge) {
        // The same rule for x: a target past the left edge is aligned there, one past the right
        // edge is brought just into view.
        if (target->minX() < visible.minX()) {
            origin.x = target->minX();
        } else if (target->maxX() > visible.maxX()) {
            origin.x = target->maxX() - visible.width();
        }
    }
    clip->scrollToPoint(origin);
}

}  // namespace platform::ui
