/*
 * Ties a hotkey to one window: the action holds its own Window value and a shared WindowRaiser,
 * and passes the first to the second whenever it is performed.
 */
#pragma once

#include <memory>

#include "Application/Model/Window.h"
#include "Application/Model/WindowRaiser.h"
#include "Frameworks/Hotkey/Model/HotkeyAction.h"

namespace velmar {

// A window's shortcut: raises the window, switching desktop space when needed.
class OneShortcutWindowRaiseAction final : public hotkey::HotkeyAction {
public:
    OneShortcutWindowRaiseAction(std::shared_ptr<WindowRaiser> windowRaiser, Window window)
        : windowRaiser(std::move(windowRaiser)), window(std::move(window)) {}

    // Event flags and the second argument are ignored. True is returned whatever raise() achieved,
    // since its outcome is not looked at here.
    bool performAction(hotkey::EventFlags, std::int64_t) override {
        windowRaiser->raise(window);
        return true;
    }

    const std::shared_ptr<WindowRaiser> windowRaiser;
    const Window window;
};

}  // namespace velmar
