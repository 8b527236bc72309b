#include "Platform/UI/Views/TabView.h"

#include <algorithm>

#include "Platform/UI/Views/TabViewItem.h"
#include "Platform/UI/Windows/DisplayGeneration.h"
#include "Platform/UI/Windows/ViewController.h"
#include "Platform/UI/Windows/Window.h"

namespace platform::ui {

TabView::TabView(Rect frame) : View(frame) {}

TabView::TabView(const Coder& coder) : View(coder) {}

std::shared_ptr<TabViewItem> TabView::tabViewItemAt(std::size_t index) const {
    return index < items_.size() ? items_[index] : nullptr;
}

int TabView::indexOfTabViewItem(const std::shared_ptr<TabViewItem>& item) const {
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
    if (auto owner = item->tabView()) {
        owner->removeTabViewItem(item);
    }
    items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(std::min(index, items_.size())), item);
    item->tabView_ = self<TabView>();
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
        if (auto view = item->view(); view && view->superview().get() == this) {
            view->removeFromSuperview();
        }
        selected_.reset();
        if (!items_.empty()) {
            selectTabViewItem(items_.front());
        }
    }
}

void TabView::selectTabViewItem(const std::shared_ptr<TabViewItem>& item) {
    displayMayHaveChanged();
    auto old = selectedTabViewItem();
    if (!item || item == old || indexOfTabViewItem(item) < 0) {
        return;
    }
    auto delegate = this->delegate();
    if (delegate && !delegate->tabViewShouldSelect(*this, item)) {
        return;
    }
    if (delegate) {
        delegate->tabViewWillSelect(*this, item);
    }
    std::shared_ptr<View> oldView = old ? old->view() : nullptr;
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
    if (oldView && oldView->superview().get() == this) {
        oldView->removeFromSuperview();
    }
    if (newView) {
        newView->setFrame(contentRect());
        addSubview(newView);
    }
}

Rect TabView::contentRect() const {
    Rect area = bounds();
    if (type_ == TabViewType::topTabsBezelBorder) {
        area.size.height = std::max(0.0, area.size.height - 24);
    }
    return area;
}

void TabView::setFrame(Rect frame) {
    displayMayHaveChanged();
    View::setFrame(frame);
    if (auto item = selectedTabViewItem()) {
        if (auto view = item->view(); view && view->superview().get() == this) {
            view->setFrame(contentRect());
        }
    }
}

}  // namespace platform::ui
