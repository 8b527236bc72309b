#pragma once

#include <memory>

#include "Platform/UI/Windows/WindowController.h"

namespace velmar {

class LibrariesWindow;

// The libraries window, titled "Libraries", floating above ordinary windows. It does not follow the
// theme. Made in code around its window; its maker calls windowDidLoad once.
class LibrariesWindowController final : public platform::ui::WindowController {
public:
    static constexpr const char* title = "Libraries";

    explicit LibrariesWindowController(const std::shared_ptr<LibrariesWindow>& window);

    void windowDidLoad() override;
};

}  // namespace velmar
