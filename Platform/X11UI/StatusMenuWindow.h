#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include "Platform/Graphics/Geometry.h"
#include "Platform/UI/Windows/Window.h"

namespace platform::ui {
class Menu;
class MenuItem;
class PopUpButton;
class View;
}

// A menu as a window of the kit, for a display that draws no menus of its own: the status menu,
// and the menu of a pop-up button. One row per visible item (a separator as a thin line), as wide
// as its widest item (and at least as wide as the pop-up button). The status menu opens under the
// status item's icon, or above it where there is no room below; a pop-up's menu opens with the
// selected item over the button, that item highlighted; both always inside the work area. The row
// under the pointer is highlighted; the arrow keys move the highlight and Return chooses it. A
// click on an item chooses it and closes the menu: the status menu's item sends its action, a
// pop-up's item is the user's pick on the button, which gets the keyboard back. Escape, a click
// elsewhere (the presenter holds the pointer and keyboard while the menu is shown) or choosing
// nothing closes it. A pop-up's menu chooses only on the release of a press made in it: the menu
// opens over the button, and the release of the click that opened it chooses nothing.
namespace platform::x11ui {

class StatusMenuWindow : public ui::Window {
public:
    static constexpr double rowHeight = 24;
    static constexpr double separatorHeight = 10;
    // Room left and right of a title.
    static constexpr double padding = 14;
    static constexpr double minimumWidth = 120;

    // Shows the menu's items for the status item's icon at `item` (screen coordinates), within
    // `workArea` (the part of the icon's monitor that panels leave free).
    static std::shared_ptr<StatusMenuWindow> show(const std::shared_ptr<ui::Menu>& menu, Rect item, Rect workArea);
    // Where a menu of this size goes for an item: below it when it fits, else above it when that
    // fits, else on the side with more room; moved inside the work area.
    static Rect placement(Size size, Rect item, Rect workArea);
    // Shows a pop-up button's menu for the button at `button` (screen coordinates), within
    // `workArea`.
    static std::shared_ptr<StatusMenuWindow> showForPopUp(const std::shared_ptr<ui::PopUpButton>& popUp,
                                                          Rect button,
                                                          Rect workArea);
    // Where a pop-up's menu of this size goes: the row whose top lies `rowTop` below the menu's top,
    // `rowHeight` high, centred on the button, the menu's left edge at the button's; moved inside
    // the work area.
    static Rect popUpPlacement(Size size, double rowTop, Rect button, Rect workArea);

    StatusMenuWindow(Rect contentRect,
                     ui::StyleMask styleMask,
                     ui::BackingStoreType backing = ui::BackingStoreType::buffered,
                     bool defer = false);

    bool canBecomeKeyWindow() const override { return true; }
    // Chooses the item of a row (a point of the window's content); closes the menu.
    void chooseAt(Point locationInWindow);
    // Closes the menu without choosing.
    void dismiss();
    // The row under a point of the window's content is highlighted (none off the rows).
    void highlightAt(Point locationInWindow);
    // Moves the highlight to the next (or previous) item that can be chosen.
    void moveHighlight(int step);
    // Chooses the highlighted item; closes the menu.
    void chooseHighlighted();
    // The index (among the visible items) of the highlighted row.
    std::optional<std::size_t> highlightedRow() const { return highlighted_; }

    // A press inside the menu.
    void pressed() { pressed_ = true; }
    // Whether a release inside the menu chooses the row under it.
    bool choosesOnRelease() const { return pressed_ || !popUpMenu_; }

private:
    // The window with the menu's rows, of that width at least, not yet shown.
    static std::shared_ptr<StatusMenuWindow> make(const std::shared_ptr<ui::Menu>& menu, double leastWidth);
    std::optional<std::size_t> rowAt(Point locationInWindow) const;
    void choose(std::optional<std::size_t> row);
    void showHighlight();
    // Closes the window; a pop-up's window gets the keyboard back.
    void closeMenuWindow();

    std::shared_ptr<ui::Menu> menu_;
    // The pop-up whose menu this is, and its window (none for the status menu).
    std::weak_ptr<ui::PopUpButton> popUp_;
    std::weak_ptr<ui::Window> owner_;
    bool popUpMenu_ = false;
    bool pressed_ = false;
    std::vector<std::shared_ptr<ui::MenuItem>> items_;
    // Each row's bottom and top in the window's content (y up), in the items' order.
    std::vector<std::pair<double, double>> rows_;
    std::optional<std::size_t> highlighted_;
    std::shared_ptr<ui::View> rowsView_;
    std::shared_ptr<ui::View> highlight_;
};

}  // namespace platform::x11ui
