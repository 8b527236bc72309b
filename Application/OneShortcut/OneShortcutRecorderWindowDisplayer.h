/*
 * Puts the recorder controller's window on screen as the key window; the controller is shared, so
 * each display() shows whichever window it holds at that moment.
 */
#pragma once

#include <memory>

#include "Application/OneShortcut/DisplaysOneShortcutRecorderWindow.h"
#include "Application/OneShortcut/OneShortcutRecorderWindowController.h"
#include "Platform/UI/Windows/Window.h"

namespace velmar {

// Shows the recorder window without bringing this application to the front.
class OneShortcutRecorderWindowDisplayer final : public DisplaysOneShortcutRecorderWindow {
public:
    explicit OneShortcutRecorderWindowDisplayer(
        std::shared_ptr<OneShortcutRecorderWindowController> oneShortcutRecorderWindowController)
        : oneShortcutRecorderWindowController(std::move(oneShortcutRecorderWindowController)) {}

    void display() override {
        // A controller without a window makes this call do nothing, and the caller gets no sign of
        // it.
        if (auto window = oneShortcutRecorderWindowController->window()) {
            window->makeKeyAndOrderFront();
        }
    }

    const std::shared_ptr<OneShortcutRecorderWindowController> oneShortcutRecorderWindowController;
};

}  // namespace velmar
