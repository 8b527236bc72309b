#pragma once

#include "Platform/UI/Windows/Window.h"

namespace velmar {

// The About window; it behaves as any window.
class AboutWindow final : public platform::ui::Window {
public:
    using Window::Window;
};

}  // namespace velmar
