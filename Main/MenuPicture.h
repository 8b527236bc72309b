#pragma once

#include <memory>

namespace platform::ui {
class Menu;
class Window;
}  // namespace platform::ui

namespace velmar {

// A window that shows an open menu as the user sees it (visible items top to bottom, separators as
// lines, disabled items greyed, key equivalents on the right), so that the renderer can draw it.
std::shared_ptr<platform::ui::Window> makeMenuPictureWindow(const platform::ui::Menu& menu);

}  // namespace velmar
