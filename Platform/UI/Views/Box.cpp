/*
 * Hands both constructors to View; Box's own fields keep their in-class defaults.
 */
#include "Platform/UI/Views/Box.h"

namespace platform::ui {

Box::Box(Rect frame) : View(frame) {}

Box::Box(const Coder& coder) : View(coder) {}

}  // namespace platform::ui
