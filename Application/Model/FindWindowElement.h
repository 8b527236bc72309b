#pragma once

#include <optional>

#include "Application/Model/Window.h"
#include "Application/Util/AccessibilityAPI.h"

namespace velmar {

// The window's element as its application lists it now: the first of the application's window
// elements whose window number is the window's. Nothing when none has it or the list cannot be read.
// Makes blocking accessibility calls.
std::optional<platform::ax::Element> findWindowElement(const Window& window,
                                                       const AccessibilityAPI& accessibilityAPI);

}  // namespace velmar
