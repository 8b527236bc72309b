/*
 * Supplies the hotkey actions that raise windows: every action made here shares the factory's one
 * WindowRaiser and differs only in its window.
 */
#pragma once

#include <memory>

#include "Application/Model/WindowRaiser.h"
#include "Application/OneShortcut/OneShortcutHotkeyActionFactory.h"
#include "Application/OneShortcut/OneShortcutWindowRaiseAction.h"

namespace velmar {

class WindowRaiseOneShortcutHotkeyActionFactory final : public OneShortcutHotkeyActionFactory {
public:
    explicit WindowRaiseOneShortcutHotkeyActionFactory(std::shared_ptr<WindowRaiser> windowRaiser)
        : windowRaiser(std::move(windowRaiser)) {}

    // Makes a new action on each call. The action stores its own copy of the window, so the
    // reference passed in need not outlive the call.
    std::shared_ptr<hotkey::HotkeyAction> makeAction(const Window& window) override {
        return std::make_shared<OneShortcutWindowRaiseAction>(windowRaiser, window);
    }

    const std::shared_ptr<WindowRaiser> windowRaiser;
};

}  // namespace velmar
