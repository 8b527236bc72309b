/*
 * Holds the content of one page, a plain view or a view controller, and has the owning tab view
 * swap views when the content of its selected page changes. Both setters note the outgoing view,
 * store the new content and only then call showView, which needs the old view to take it out.
 */
#include "Platform/UI/Views/TabViewItem.h"

#include "Platform/UI/Views/TabView.h"
#include "Platform/UI/Views/View.h"
#include "Platform/UI/Windows/DisplayGeneration.h"
#include "Platform/UI/Windows/ViewController.h"

namespace platform::ui {

TabViewItem::TabViewItem(std::string identifier) : identifier_(std::move(identifier)) {}

TabViewItem::TabViewItem(const Coder&) {}

std::shared_ptr<TabViewItem> TabViewItem::withViewController(
    const std::shared_ptr<ViewController>& controller) {
    auto item = std::make_shared<TabViewItem>();
    item->viewController_ = controller;
    if (controller) {
        // The title is copied once; a later change of it does not reach the label.
        item->label_ = controller->title();
    }
    return item;
}

std::shared_ptr<View> TabViewItem::view() {
    if (viewController_) {
        return viewController_->view();
    }
    return view_;
}

void TabViewItem::setView(const std::shared_ptr<View>& view) {
    displayMayHaveChanged();
    auto old = this->view();
    view_ = view;
    // view() prefers a controller, so one left here would hide the new view.
    viewController_.reset();
    if (auto tabView = tabView_.lock(); tabView && tabView->selectedTabViewItem().get() == this) {
        tabView->showView(self<TabViewItem>(), old);
    }
}

void TabViewItem::setViewController(const std::shared_ptr<ViewController>& controller) {
    displayMayHaveChanged();
    // A controller whose view was never loaded has nothing on show, and asking it for the view
    // would load one just to drop it.
    std::shared_ptr<View> old =
        viewController_ ? (viewController_->isViewLoaded() ? viewController_->view() : nullptr) : view_;
    viewController_ = controller;
    if (auto tabView = tabView_.lock(); tabView && tabView->selectedTabViewItem().get() == this) {
        tabView->showView(self<TabViewItem>(), old);
    }
}

}  // namespace platform::ui
