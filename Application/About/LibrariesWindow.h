#pragma once

#include "Platform/UI/Windows/Window.h"

namespace velmar {

// The libraries window; it behaves as any window.
class LibrariesWindow final : public platform::ui::Window {
public:
    using Window::Window;
};

}  // namespace velmar
