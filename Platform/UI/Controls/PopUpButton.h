#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Platform/UI/Controls/Button.h"

// A pop-up button: a menu of items of which one is selected. When the user picks an item
// (userSelectItem), it becomes the selection and the item's action is sent to its target, or the
// pop-up's own action when the item has none.
namespace platform::ui {

class Menu;
class MenuItem;

class PopUpButton : public Button {
public:
    explicit PopUpButton(Rect frame = {});
    explicit PopUpButton(const Coder& coder);

    std::shared_ptr<Menu> menu();
    void setMenu(const std::shared_ptr<Menu>& menu);

    std::shared_ptr<MenuItem> addItem(std::string title);
    void addItems(const std::vector<std::string>& titles);
    void removeAllItems();
    std::size_t numberOfItems();
    std::shared_ptr<MenuItem> itemAt(std::size_t index);
    std::vector<std::string> itemTitles();

    // -1 when nothing is selected.
    int indexOfSelectedItem() const { return selected_; }
    std::shared_ptr<MenuItem> selectedItem();
    std::string titleOfSelectedItem();
    // The program selects (nothing is sent); an index out of range selects nothing.
    void selectItem(int index);
    void selectItemWithTitle(std::string_view title);
    // The user picks an item.
    bool userSelectItem(std::size_t index);

    std::string stringValue() const override;
    // A click gives the pop-up the keyboard and opens the menu.
    void mouseDown(const Event& event) override;
    // On the focused pop-up, Up and Down pick the item above or below (as the user), Space opens
    // the menu.
    void keyDown(const Event& event) override;

private:
    // Opens the menu, and shows it where a presenter draws windows.
    void openMenu();

    std::shared_ptr<Menu> menu_;
    int selected_ = -1;
};

}  // namespace platform::ui
