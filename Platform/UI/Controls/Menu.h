#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Platform/UI/Resources/Coder.h"
#include "Platform/UI/Resources/Object.h"
#include "Platform/UI/Windows/DisplayGeneration.h"

// A menu: an ordered list of items. Before it is shown the menu system calls update(), which (with
// autoenablesItems) enables each item with an action by whether its target, or the responder
// chain, can perform the action, asking a target that validates menu items (MenuItemValidation).
// Choosing an item sends its action to its target.
//
// Headless: open() is the user opening the menu (update, then it is open); choose() is the user
// picking an item of the open menu.
namespace platform::ui {

class MenuItem;

class MenuItemValidation {
public:
    virtual ~MenuItemValidation() = default;
    virtual bool validateMenuItem(const std::shared_ptr<MenuItem>& item) = 0;
};

class Menu : public Object {
public:
    explicit Menu(std::string title = {});
    explicit Menu(const Coder& coder);

    const std::string& title() const { return title_; }
    void setTitle(std::string title) {
        displayMayHaveChanged();
        title_ = std::move(title);
    }

    const std::vector<std::shared_ptr<MenuItem>>& items() const { return items_; }
    std::size_t numberOfItems() const { return items_.size(); }
    std::shared_ptr<MenuItem> itemAt(std::size_t index) const;
    std::shared_ptr<MenuItem> itemWithTitle(std::string_view title) const;
    std::shared_ptr<MenuItem> itemWithTag(int tag) const;
    // -1 when the item is not in the menu.
    int indexOfItem(const std::shared_ptr<MenuItem>& item) const;

    void addItem(const std::shared_ptr<MenuItem>& item);
    std::shared_ptr<MenuItem> addItem(std::string title, Selector action, std::string keyEquivalent = {});
    void insertItem(const std::shared_ptr<MenuItem>& item, std::size_t index);
    void removeItem(const std::shared_ptr<MenuItem>& item);
    void removeAllItems();

    bool autoenablesItems() const { return autoenables_; }
    void setAutoenablesItems(bool autoenables) {
        displayMayHaveChanged();
        autoenables_ = autoenables;
    }
    // Refreshes the items' enabled state (see above). Overrides call the base first.
    virtual void update();

    std::shared_ptr<Menu> supermenu() const { return supermenu_.lock(); }

    // ---- The user

    void open();
    void closeMenu() {
        displayMayHaveChanged();
        open_ = false;
    }
    bool isOpen() const { return open_; }
    int openCount() const { return openCount_; }
    // Picks an item: nothing happens for a hidden, disabled or separator item; otherwise the menu
    // closes and the item's action is sent. True when the action was performed.
    bool choose(const std::shared_ptr<MenuItem>& item);
    bool performActionForItem(std::size_t index);
    // The items a user sees: not hidden.
    std::vector<std::shared_ptr<MenuItem>> visibleItems() const;

private:
    friend class MenuItem;

    std::string title_;
    std::vector<std::shared_ptr<MenuItem>> items_;
    bool autoenables_ = true;
    bool open_ = false;
    int openCount_ = 0;
    std::weak_ptr<Menu> supermenu_;
};

}  // namespace platform::ui
