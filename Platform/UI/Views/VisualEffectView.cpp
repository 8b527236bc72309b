/*
 * Both constructors only forward to View, so the settings keep their in-class defaults.
 */
#include "Platform/UI/Views/VisualEffectView.h"

namespace platform::ui {

VisualEffectView::VisualEffectView(Rect frame) : View(frame) {}

VisualEffectView::VisualEffectView(const Coder& coder) : View(coder) {}

}  // namespace platform::ui
