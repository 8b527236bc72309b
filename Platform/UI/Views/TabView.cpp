/*
 * Keeps an ordered list of pages and swaps the view of the selected one in and out as a subview.
 * Clicks, arrow keys, steps to a neighbour and removal of the selected page all lead to
 * selectTabViewItem, which asks the delegate, records the selection and leaves the swap to
 * showView. The list owns the items, while the selection and the delegate are weak pointers. An
 * item also points back weakly at its tab view, so insertion and removal have to change the list
 * and that pointer together. Tab rectangles are worked out anew from labels and bounds on each
 * request.
 */
#include "Platform/UI/Views/TabView.h"

#include <algorithm>

#include "Platform/Events/KeyCodes.h"
#include "Platform/UI/Views/TabViewItem.h"
#include "Platform/UI/Windows/DisplayGeneration.h"
#include "Platform/UI/Windows/ViewController.h"
#include "Platform/UI/Windows/Window.h"

namespace platform::ui {

TabView::TabView(Rect frame) : View(frame) {}

TabView::TabView(const Coder& coder) : View(coder) {}

std::shared_ptr<TabViewItem> TabView::tabViewItemAt(std::size_t index) const {
    // An index past the end gives null, which selectTabViewItem ignores, so selectTabViewItemAt
    // does nothing for such an index.
    return index < items_.size() ? items_[index] : nullptr;
}

int TabView::indexOfTabViewItem(const std::shared_ptr<TabViewItem>& item) const {
    // Insertion refuses null, so null is never found here; selectNeighbour relies on the -1 when
    // no page is selected.
    auto found = std::find(items_.begin(), items_.end(), item);
    return found == items_.end() ? -1 : static_cast<int>(found - items_.begin());
}

void TabView::addTabViewItem(const std::shared_ptr<TabViewItem>& item) {
    displayMayHaveChanged();
    insertTabViewItem(item, items_.size());
}

void TabView::insertTabViewItem(const std::shared_ptr<TabViewItem>& item, std::size_t index) {
    displayMayHaveChanged();
    if (!item) {
        return;
    }
    // An item has one tab view at a time. Its owner may be this view, and then `index` counts in
    // the list without the item: moving the first of three pages to index 2 makes it the last.
    if (auto owner = item->tabView()) {
        owner->removeTabViewItem(item);
    }
    items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(std::min(index, items_.size())), item);
    // Set before the selection below, so that the delegate already finds the item's tab view when
    // it is asked.
    item->tabView_ = self<TabView>();
    // If the delegate refuses, nothing stays selected and the next insertion tries again with its
    // own item.
    if (!selectedTabViewItem()) {
        selectTabViewItem(item);
    }
}

void TabView::removeTabViewItem(const std::shared_ptr<TabViewItem>& item) {
    displayMayHaveChanged();
    auto found = std::find(items_.begin(), items_.end(), item);
    if (found == items_.end()) {
        return;
    }
    bool wasSelected = selectedTabViewItem() == item;
    items_.erase(found);
    item->tabView_.reset();
    if (wasSelected) {
        // A page's view that has since moved to another parent is left where it is.
        if (auto view = item->view(); view && view->superview().get() == this) {
            view->removeFromSuperview();
        }
        // Cleared first, so that selectTabViewItem sees no old page and showView has no old view
        // to swap out. The delegate can still refuse the first page, which leaves none selected.
        selected_.reset();
        if (!items_.empty()) {
            selectTabViewItem(items_.front());
        }
    }
}

void TabView::selectTabViewItem(const std::shared_ptr<TabViewItem>& item) {
    displayMayHaveChanged();
    auto old = selectedTabViewItem();
    // Null, the selected page and items of other tab views are dropped before the delegate is
    // asked.
    if (!item || item == old || indexOfTabViewItem(item) < 0) {
        return;
    }
    // This strong reference keeps the weakly held delegate alive through all three calls.
    auto delegate = this->delegate();
    if (delegate && !delegate->tabViewShouldSelect(*this, item)) {
        return;
    }
    if (delegate) {
        delegate->tabViewWillSelect(*this, item);
    }
    std::shared_ptr<View> oldView = old ? old->view() : nullptr;
    // Recorded before the swap, so that code run by the swap already sees the new selection.
    selected_ = item;
    showView(item, oldView);
    if (delegate) {
        delegate->tabViewDidSelect(*this, item);
    }
}

void TabView::selectTabViewItemAt(std::size_t index) {
    displayMayHaveChanged();
    selectTabViewItem(tabViewItemAt(index));
}

bool TabView::selectNextTabViewItem(bool wraps) {
    return selectNeighbour(1, wraps);
}

bool TabView::selectPreviousTabViewItem(bool wraps) {
    return selectNeighbour(-1, wraps);
}

bool TabView::selectNeighbour(int step, bool wraps) {
    displayMayHaveChanged();
    const int count = static_cast<int>(items_.size());
    const int current = indexOfTabViewItem(selectedTabViewItem());
    if (count < 2 || current < 0) {
        return false;
    }
    int next = current + step;
    if (next < 0 || next >= count) {
        if (!wraps) {
            return false;
        }
        // Adding count first keeps the remainder from going negative: with three pages, back from
        // 0 gives (-1 + 3) % 3 = 2, and on from 2 gives (3 + 3) % 3 = 0.
        next = (next + count) % count;
    }
    selectTabViewItem(items_[static_cast<std::size_t>(next)]);
    // selectTabViewItem returns nothing, so a refusal by the delegate shows only in the selection
    // not having moved.
    return selectedTabViewItem() == items_[static_cast<std::size_t>(next)];
}

void TabView::showView(const std::shared_ptr<TabViewItem>& item, const std::shared_ptr<View>& oldView) {
    auto newView = item->view();
    if (newView == oldView) {
        return;
    }
    auto target = window();
    if (target && target->isVisible()) {
        // The old page is told it will disappear and the new one it will appear before the views
        // are swapped; the swap then sends the two "did" calls.
        ViewController::sendWillAppear(
            ViewController::controllersIn(oldView && oldView->superview().get() == this ? oldView : nullptr),
            false);
        ViewController::sendWillAppear(ViewController::controllersIn(newView), true);
    }
    // Only a view that is still a subview here is taken out; one that has been moved elsewhere is
    // not touched.
    if (oldView && oldView->superview().get() == this) {
        oldView->removeFromSuperview();
    }
    if (newView) {
        // The frame may date from another size or tab type, since layOutSelectedPage looks after
        // the selected page only.
        newView->setFrame(contentRect());
        addSubview(newView);
    }
}

Rect TabView::contentRect() const {
    Rect area = bounds();
    if (showsTabs()) {
        // Only the height shrinks: y grows upwards, so the strip left free is at the top. A view
        // 280 high leaves 256 for the page, and one lower than the bar leaves 0.
        area.size.height = std::max(0.0, area.size.height - tabBarHeight);
    }
    return area;
}

namespace {

// Room for a tab's label in the system font of 13 points, without measuring text here: a generous
// average advance per character, so that the label never overflows its tab.
double tabWidthForLabel(const std::string& label) {
    std::size_t characters = 0;
    for (unsigned char byte : label) {
        // In UTF-8 the bytes after the first of a character have 10 as their top bits; skipping
        // them counts "é", two bytes, as one character.
        if ((byte & 0xC0) != 0x80) {
            ++characters;
        }
    }
    constexpr double advance = 7.5;
    constexpr double padding = 28;
    constexpr double narrowest = 64;
    // "About" gets 5 * 7.5 + 28 = 65.5, while a label of three characters would come to 50.5 and
    // is raised to 64.
    return std::max(narrowest, static_cast<double>(characters) * advance + padding);
}

}  // namespace

Rect TabView::tabRect(std::size_t index) const {
    if (!showsTabs() || index >= items_.size()) {
        return {};
    }
    double total = 0;
    double before = 0;
    for (std::size_t i = 0; i < items_.size(); ++i) {
        double width = tabWidthForLabel(items_[i]->label());
        if (i < index) {
            before += width;
        }
        total += width;
    }
    Rect area = bounds();
    const double barHeight = std::min(tabBarHeight, area.height());
    // Tabs of 65.5, 103 and 88 in a width of 440 leave 183.5, so the first starts at 91.75 and the
    // second at 157.25. Tabs wider than the view start at its left edge and run out on the right.
    const double left = area.minX() + std::max(0.0, (area.width() - total) / 2);
    return Rect(left + before, area.maxY() - barHeight, tabWidthForLabel(items_[index]->label()), barHeight);
}

int TabView::indexOfTabAt(Point point) const {
    for (std::size_t i = 0; i < items_.size(); ++i) {
        if (tabRect(i).contains(point)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void TabView::mouseDown(const Event& event) {
    const int index = showsTabs() ? indexOfTabAt(convertFromWindow(event.locationInWindow())) : -1;
    if (index < 0) {
        // Not on a tab: the click is the page's or the window's.
        View::mouseDown(event);
        return;
    }
    selectTabViewItemAt(static_cast<std::size_t>(index));
}

void TabView::keyDown(const Event& event) {
    namespace keys = events::keys;
    // Shift is not among these, so Shift with an arrow still moves.
    const bool plain =
        (event.modifierFlags() & (modifiers::command | modifiers::control | modifiers::option)) == 0;
    if (showsTabs() && plain && (event.keyCode() == keys::leftArrow || event.keyCode() == keys::rightArrow)) {
        if (event.keyCode() == keys::leftArrow) {
            selectPreviousTabViewItem(false);
        } else {
            selectNextTabViewItem(false);
        }
        // The key is used up even when there is no further tab, so an arrow at the end does not
        // travel on.
        return;
    }
    View::keyDown(event);
}

void TabView::setTabViewType(TabViewType type) {
    displayMayHaveChanged();
    type_ = type;
    layOutSelectedPage();
}

void TabView::setFrame(Rect frame) {
    displayMayHaveChanged();
    // The frame comes first, because contentRect measures the view's bounds.
    View::setFrame(frame);
    layOutSelectedPage();
}

void TabView::layOutSelectedPage() {
    if (auto item = selectedTabViewItem()) {
        if (auto view = item->view(); view && view->superview().get() == this) {
            view->setFrame(contentRect());
        }
    }
}

}  // namespace platform::ui
