#pragma once

#include <memory>

#include "Application/About/AboutWindowController.h"

namespace velmar {

// What the About raiser resolves: the one window controller of its container.
struct AboutWindowOpener {
    std::shared_ptr<AboutWindowController> aboutWindowController;
};

}  // namespace velmar
