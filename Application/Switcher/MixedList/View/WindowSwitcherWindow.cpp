/*
 * One text view is created with the window and returned for every field editor request, so its
 * refusal to give up focus applies whichever control is being edited.
 */
#include "Application/Switcher/MixedList/View/WindowSwitcherWindow.h"

#include "Application/Switcher/MixedList/View/WindowSwitcherWindowTextView.h"
#include "Platform/UI/CollectionViews/CollectionView.h"

namespace velmar {

WindowSwitcherWindow::WindowSwitcherWindow(platform::Rect contentRect,
                                           platform::ui::StyleMask styleMask,
                                           platform::ui::BackingStoreType backing,
                                           bool defer)
    : platform::ui::Window(contentRect, styleMask, backing, defer),
      textView_(std::make_shared<WindowSwitcherWindowTextView>()) {}

std::shared_ptr<platform::ui::TextView> WindowSwitcherWindow::fieldEditor(bool,
                                                                         const std::shared_ptr<platform::ui::Object>&) {
    return textView_;
}

bool WindowSwitcherWindow::makeFirstResponder(const std::shared_ptr<platform::ui::Responder>& responder) {
    if (responder && std::dynamic_pointer_cast<platform::ui::CollectionView>(responder)) {
        // The standard handling still runs, but its result is dropped: the field editor's
        // resignFirstResponder() returns false, and passing a refusal on would tell the caller
        // that the list was not accepted.
        platform::ui::Window::makeFirstResponder(responder);
        return true;
    }
    // A null responder also ends up here and gets the standard answer.
    return platform::ui::Window::makeFirstResponder(responder);
}

}  // namespace velmar
