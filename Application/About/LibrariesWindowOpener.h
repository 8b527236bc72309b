#pragma once

#include <memory>

#include "Application/About/LibrariesWindowController.h"

namespace velmar {

// What the libraries raiser resolves: the one window controller of its container.
struct LibrariesWindowOpener {
    std::shared_ptr<LibrariesWindowController> librariesWindowController;
};

}  // namespace velmar
