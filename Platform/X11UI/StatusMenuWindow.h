#pragma once

#include <cstddef>
#include <memory>

#include "Platform/Graphics/Geometry.h"
#include "Platform/UI/Windows/Window.h"

namespace platform::ui {
class Menu;
}

// The status menu as a window of the kit, for a display that draws no menus of its own: one row
// per visible item (a separator as a thin line), opened under the status item's icon. A click on
// an item chooses it (its action runs) and closes the menu; Escape, or choosing nothing, closes it.
namespace platform::x11ui {

class StatusMenuWindow : public ui::Window {
public:
    static constexpr double rowHeight = 24;
    static constexpr double width = 260;

    // Shows the menu's items with the window's top left at a point of the screen (kept on the
    // screen that holds the point).
    static std::shared_ptr<StatusMenuWindow> show(const std::shared_ptr<ui::Menu>& menu, Point topLeft);

    StatusMenuWindow(Rect contentRect,
                     ui::StyleMask styleMask,
                     ui::BackingStoreType backing = ui::BackingStoreType::buffered,
                     bool defer = false);

    bool canBecomeKeyWindow() const override { return true; }
    // Chooses the item of a row (a point of the window's content); closes the menu.
    void chooseAt(Point locationInWindow);
    // Closes the menu without choosing.
    void dismiss();

private:
    std::shared_ptr<ui::Menu> menu_;
};

}  // namespace platform::x11ui
