/*
 * Runs a pop-up button as a menu plus the index of its selected item. Program selection moves the
 * index silently, while a user's pick goes through userSelectItem(), which also sends an action.
 * The mouse handler and Space open the menu; the arrow keys pick a neighbouring item directly. The
 * index is -1 when nothing is selected, and is checked before it is cast to an unsigned type.
 */
#include "Platform/UI/Controls/PopUpButton.h"

#include "Platform/Events/KeyCodes.h"
#include "Platform/UI/Controls/Menu.h"
#include "Platform/UI/Controls/MenuItem.h"
#include "Platform/UI/Windows/Application.h"
#include "Platform/UI/Windows/DisplayGeneration.h"
#include "Platform/UI/Windows/Window.h"
#include "Platform/UI/Windows/WindowPresenter.h"

namespace platform::ui {

PopUpButton::PopUpButton(Rect frame) : Button(frame) {}

PopUpButton::PopUpButton(const Coder& coder) : Button(coder) {}

// Creates the menu on first use, and again after setMenu() was given null, so callers here need no
// null check.
std::shared_ptr<Menu> PopUpButton::menu() {
    if (!menu_) {
        menu_ = std::make_shared<Menu>();
    }
    return menu_;
}

void PopUpButton::setMenu(const std::shared_ptr<Menu>& menu) {
    displayMayHaveChanged();
    menu_ = menu;
    // A new menu starts with its first item selected; a null or empty one selects nothing.
    selected_ = menu_ && menu_->numberOfItems() > 0 ? 0 : -1;
}

std::shared_ptr<MenuItem> PopUpButton::addItem(std::string title) {
    // The empty action makes a pick of this item fall back to the pop-up's own action.
    auto item = menu()->addItem(std::move(title), {});
    // The first item added to an empty pop-up becomes the selection; later ones leave an existing
    // selection alone.
    if (selected_ < 0) {
        selected_ = 0;
    }
    return item;
}

void PopUpButton::addItems(const std::vector<std::string>& titles) {
    displayMayHaveChanged();
    for (const auto& title : titles) {
        addItem(title);
    }
}

void PopUpButton::removeAllItems() {
    displayMayHaveChanged();
    menu()->removeAllItems();
    selected_ = -1;
}

std::size_t PopUpButton::numberOfItems() {
    return menu()->numberOfItems();
}

std::shared_ptr<MenuItem> PopUpButton::itemAt(std::size_t index) {
    return menu()->itemAt(index);
}

std::vector<std::string> PopUpButton::itemTitles() {
    std::vector<std::string> titles;
    for (const auto& item : menu()->items()) {
        titles.push_back(item->title());
    }
    return titles;
}

std::shared_ptr<MenuItem> PopUpButton::selectedItem() {
    return selected_ >= 0 ? menu()->itemAt(static_cast<std::size_t>(selected_)) : nullptr;
}

std::string PopUpButton::titleOfSelectedItem() {
    auto item = selectedItem();
    return item ? item->title() : std::string();
}

void PopUpButton::selectItem(int index) {
    displayMayHaveChanged();
    // The sign is tested before the cast, since -1 as an unsigned size would be huge. With 3
    // items, indexes 0 to 2 are kept and 3 becomes -1.
    selected_ = index >= 0 && static_cast<std::size_t>(index) < menu()->numberOfItems() ? index : -1;
}

void PopUpButton::selectItemWithTitle(std::string_view title) {
    displayMayHaveChanged();
    auto item = menu()->itemWithTitle(title);
    // A title that is not found clears the selection instead of keeping the old one.
    selectItem(item ? menu()->indexOfItem(item) : -1);
}

// A refused pick returns false and leaves the selection as it was. After an accepted pick the
// result is that of sending the action, so false can also come back with the selection already
// moved.
bool PopUpButton::userSelectItem(std::size_t index) {
    auto item = menu()->itemAt(index);
    if (!isEnabled() || !item || !item->isEnabled() || item->isHidden()) {
        return false;
    }
    // Set before sending, so that an action handler reading the selection sees the new item.
    selected_ = static_cast<int>(index);
    if (!item->action().empty()) {
        return Application::shared()->sendAction(item->action(), item->target(), item);
    }
    return sendAction();
}

std::string PopUpButton::stringValue() const {
    // Reads menu_ directly because this const method cannot call menu(), which may create one.
    if (selected_ < 0 || !menu_) {
        return {};
    }
    auto item = menu_->itemAt(static_cast<std::size_t>(selected_));
    return item ? item->title() : std::string();
}

void PopUpButton::mouseDown(const Event&) {
    if (!isEnabled()) {
        return;
    }
    // Up and Down then choose on the button itself once its menu is closed.
    if (auto window = this->window()) {
        window->makeFirstResponder(self<PopUpButton>());
    }
    openMenu();
}

void PopUpButton::openMenu() {
    menu()->open();
    // Without a presenter the menu is still marked open, just not drawn.
    if (auto presenter = windowPresenter()) {
        presenter->popUpMenuOpened(self<PopUpButton>());
    }
}

void PopUpButton::keyDown(const Event& event) {
    namespace keys = events::keys;
    // Modifiers outside these three leave the key plain.
    const bool plain =
        (event.modifierFlags() & (modifiers::command | modifiers::control | modifiers::option)) == 0;
    if (!plain || !isEnabled()) {
        Control::keyDown(event);
        return;
    }
    const int count = static_cast<int>(numberOfItems());
    switch (event.keyCode()) {
        case keys::upArrow:
            // At the first item, or with no selection, the key is consumed without effect.
            if (selected_ > 0) {
                userSelectItem(static_cast<std::size_t>(selected_ - 1));
            }
            return;
        case keys::downArrow:
            // With no selection this picks index 0, as -1 + 1 = 0, provided the menu has an item.
            if (selected_ + 1 < count) {
                userSelectItem(static_cast<std::size_t>(selected_ + 1));
            }
            return;
        case keys::space:
            openMenu();
            return;
        default:
            Control::keyDown(event);
            return;
    }
}

}  // namespace platform::ui
