#pragma once

#include <memory>

#include "Application/Preferences/PreferencesWindowController.h"

namespace velmar {

// What the preferences raiser resolves: the one window controller of its container.
struct PreferencesWindowOpener {
    std::shared_ptr<PreferencesWindowController> preferencesWindowController;
};

}  // namespace velmar
