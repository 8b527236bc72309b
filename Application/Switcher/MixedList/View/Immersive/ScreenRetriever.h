#pragma once

#include <optional>

#include "Platform/Screen/Screen.h"

namespace velmar {

// Chooses the screen a switcher opens on. Nothing only when the system reports no screen at all.
class ScreenRetriever {
public:
    virtual ~ScreenRetriever() = default;
    virtual std::optional<platform::screen::Screen> getScreen() = 0;
};

}  // namespace velmar
