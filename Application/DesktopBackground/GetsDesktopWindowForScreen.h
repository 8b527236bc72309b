#pragma once

#include <optional>

#include "Application/Model/Window.h"
#include "Platform/Screen/Screen.h"

namespace velmar {

// The window-server window that draws a screen's desktop picture.
class GetsDesktopWindowForScreen {
public:
    virtual ~GetsDesktopWindowForScreen() = default;
    virtual std::optional<WindowID> desktopWindow(const platform::screen::Screen& screen) = 0;
};

}  // namespace velmar
