#pragma once

#include <memory>

#include "Application/Theme/ObservesTheme.h"
#include "Platform/UI/Views/Appearance.h"
#include "Support/Rx/DisposeBag.h"

namespace platform::ui {
class Window;
}

namespace velmar {

// The vibrant dark appearance for the dark theme, the vibrant light one for the light theme.
platform::ui::Appearance appearance(Theme theme);

// Makes a window follow the theme: the current theme at once, then every theme set, on the main
// thread; the vibrant light appearance should the stream fail. The window is held weakly, the
// binding lives in `disposeBag`.
void bindAppearance(const std::shared_ptr<platform::ui::Window>& window,
                    ObservesTheme& observesTheme,
                    rx::DisposeBag& disposeBag);

}  // namespace velmar
