/*
 * Keeps an ordered list of items, and in each item a link back to the menu that holds it, so that
 * an item sits in one menu at a time. Opening runs update() first, which, when autoenabling is on,
 * works out which items can be performed. choose() then relies on the enabled flags as they stand
 * and sends the item's action through the application, with the item as sender.
 */
#include "Platform/UI/Controls/Menu.h"

#include <algorithm>

#include "Platform/UI/Controls/MenuItem.h"
#include "Platform/UI/Windows/Application.h"
#include "Platform/UI/Windows/DisplayGeneration.h"

namespace platform::ui {

Menu::Menu(std::string title) : title_(std::move(title)) {}

Menu::Menu(const Coder&) {}

std::shared_ptr<MenuItem> Menu::itemAt(std::size_t index) const {
    return index < items_.size() ? items_[index] : nullptr;
}

// The first match wins when several items share a title.
std::shared_ptr<MenuItem> Menu::itemWithTitle(std::string_view title) const {
    for (const auto& item : items_) {
        if (item->title() == title) {
            return item;
        }
    }
    return nullptr;
}

std::shared_ptr<MenuItem> Menu::itemWithTag(int tag) const {
    for (const auto& item : items_) {
        if (item->tag() == tag) {
            return item;
        }
    }
    return nullptr;
}

int Menu::indexOfItem(const std::shared_ptr<MenuItem>& item) const {
    auto found = std::find(items_.begin(), items_.end(), item);
    return found == items_.end() ? -1 : static_cast<int>(found - items_.begin());
}

void Menu::addItem(const std::shared_ptr<MenuItem>& item) {
    displayMayHaveChanged();
    insertItem(item, items_.size());
}

std::shared_ptr<MenuItem> Menu::addItem(std::string title, Selector action, std::string keyEquivalent) {
    auto item = std::make_shared<MenuItem>(std::move(title), std::move(action), std::move(keyEquivalent));
    addItem(item);
    return item;
}

void Menu::insertItem(const std::shared_ptr<MenuItem>& item, std::size_t index) {
    displayMayHaveChanged();
    if (!item) {
        return;
    }
    // Taking the item out of its old menu first keeps it from being listed twice, even when that
    // menu is this one.
    if (auto owner = item->menu()) {
        owner->removeItem(item);
    }
    // Clamped only now because the removal may have shortened this list: adding the first of three
    // items again asks for index 3, but the end is then 2.
    index = std::min(index, items_.size());
    items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(index), item);
    item->menu_ = self<Menu>();
    if (auto submenu = item->submenu()) {
        submenu->supermenu_ = self<Menu>();
    }
}

void Menu::removeItem(const std::shared_ptr<MenuItem>& item) {
    displayMayHaveChanged();
    // An item that belongs to another menu is not found here and keeps its link.
    auto found = std::find(items_.begin(), items_.end(), item);
    if (found != items_.end()) {
        (*found)->menu_.reset();
        items_.erase(found);
    }
}

void Menu::removeAllItems() {
    displayMayHaveChanged();
    for (const auto& item : items_) {
        item->menu_.reset();
    }
    items_.clear();
}

void Menu::update() {
    displayMayHaveChanged();
    // With autoenabling off, the flags set by the program stand, and the submenus are not updated
    // from here either.
    if (!autoenables_) {
        return;
    }
    auto app = Application::shared();
    for (const auto& item : items_) {
        if (item->isSeparatorItem()) {
            continue;
        }
        if (item->action().empty()) {
            // Without an action, an item is of use only as the way into a submenu.
            item->setEnabled(item->submenu() != nullptr);
            continue;
        }
        // The application is asked for a target only when the item has none. A target that is set
        // but doesn't respond disables the item, with no search for another.
        std::shared_ptr<Object> target = item->target();
        if (!target) {
            target = app->targetForAction(item->action());
        } else if (!target->respondsTo(item->action())) {
            target = nullptr;
        }
        if (!target) {
            item->setEnabled(false);
            continue;
        }
        // A target that validates menu items has the last word; for others, responding to the
        // action is enough.
        if (auto* validation = dynamic_cast<MenuItemValidation*>(target.get())) {
            item->setEnabled(validation->validateMenuItem(item));
        } else {
            item->setEnabled(true);
        }
    }
    for (const auto& item : items_) {
        if (auto submenu = item->submenu()) {
            submenu->update();
        }
    }
}

void Menu::open() {
    // Done first, so that the menu is marked open with its enabled flags up to date.
    update();
    open_ = true;
    ++openCount_;
}

bool Menu::choose(const std::shared_ptr<MenuItem>& item) {
    if (!item || item->isHidden() || !item->isEnabled() || item->isSeparatorItem() ||
        item->action().empty()) {
        return false;
    }
    // Cleared before the send, so a handler already finds the menu closed. A refused item leaves
    // open_ as it was.
    open_ = false;
    return Application::shared()->sendAction(item->action(), item->target(), item);
}

bool Menu::performActionForItem(std::size_t index) {
    // An index past the end gives a null item, which choose() refuses with false.
    return choose(itemAt(index));
}

std::vector<std::shared_ptr<MenuItem>> Menu::visibleItems() const {
    std::vector<std::shared_ptr<MenuItem>> visible;
    for (const auto& item : items_) {
        if (!item->isHidden()) {
            visible.push_back(item);
        }
    }
    return visible;
}

}  // namespace platform::ui
