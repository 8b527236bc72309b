/*
 * Lets the view controller close its window without owning the window controller.
 */
#pragma once

#include <memory>

#include "Application/OneShortcut/ClosesOneShortcutRecorder.h"
#include "Application/OneShortcut/OneShortcutRecorderWindowController.h"
#include "Platform/UI/Windows/Window.h"

namespace velmar {

// Closes the recorder window while its controller exists; nothing after.
class OneShortcutRecorderCloser final : public ClosesOneShortcutRecorder {
public:
    void close() override {
        if (auto controller = windowController.lock()) {
            if (auto window = controller->window()) {
                window->close();
            }
        }
    }

    // Weak, since the controller leads through its view controller back to this closer. Empty
    // until OneShortcutRecorderAssembly::loaded() sets it; close() does nothing before that.
    std::weak_ptr<OneShortcutRecorderWindowController> windowController;
};

}  // namespace velmar
