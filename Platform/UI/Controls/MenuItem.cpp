/*
 * Builds menu items, including separators, and links a submenu back to the menu that holds its
 * item.
 */
#include "Platform/UI/Controls/MenuItem.h"

#include "Platform/UI/Controls/Menu.h"
#include "Platform/UI/Windows/DisplayGeneration.h"

namespace platform::ui {

MenuItem::MenuItem(std::string title, Selector action, std::string keyEquivalent)
    : title_(std::move(title)), action_(std::move(action)), keyEquivalent_(std::move(keyEquivalent)) {}

MenuItem::MenuItem(const Coder&) {}

std::shared_ptr<MenuItem> MenuItem::separator() {
    auto item = std::make_shared<MenuItem>();
    // No setter exists for this flag, so a separator has to come from this factory.
    item->separator_ = true;
    item->enabled_ = false;
    return item;
}

void MenuItem::setSubmenu(const std::shared_ptr<Menu>& submenu) {
    displayMayHaveChanged();
    submenu_ = submenu;
    if (submenu_) {
        // Copies the item's weak menu pointer, so the supermenu stays empty while the item is in
        // no menu.
        submenu_->supermenu_ = menu_;
    }
}

}  // namespace platform::ui
