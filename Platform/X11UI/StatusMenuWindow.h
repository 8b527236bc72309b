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
class View;
}

// The status menu as a window of the kit, for a display that draws no menus of its own: one row
// per visible item (a separator as a thin line), as wide as its widest item, opened under the
// status item's icon, or above it where there is no room below, always inside the work area. The
// row under the pointer is highlighted; the arrow keys move the highlight and Return chooses it.
// A click on an item chooses it (its action runs) and closes the menu; Escape, a click elsewhere
// (the presenter holds the pointer and keyboard while the menu is shown) or choosing nothing
// closes it.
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

private:
    std::optional<std::size_t> rowAt(Point locationInWindow) const;
    void choose(std::optional<std::size_t> row);
    void showHighlight();

    std::shared_ptr<ui::Menu> menu_;
    std::vector<std::shared_ptr<ui::MenuItem>> items_;
    // Each row's bottom and top in the window's content (y up), in the items' order.
    std::vector<std::pair<double, double>> rows_;
    std::optional<std::size_t> highlighted_;
    std::shared_ptr<ui::View> highlight_;
};

}  // namespace platform::x11ui
