#pragma once

#include <memory>

#include "Application/OneShortcut/OneShortcutRecorderViewController.h"
#include "Platform/UI/Windows/WindowController.h"

namespace velmar {

// The recorder window: borderless, clear, on every desktop space, above ordinary windows.
class OneShortcutRecorderWindowController final : public platform::ui::WindowController {
public:
    explicit OneShortcutRecorderWindowController(
        const std::shared_ptr<OneShortcutRecorderViewController>& viewController);
};

}  // namespace velmar
