#pragma once

#include <optional>

#include "Application/Model/Window.h"

namespace velmar {

// Bound to one window: yields the window store's current record of it, or nothing once the store,
// the application or the window is gone.
class LatestWindowRetriever {
public:
    virtual ~LatestWindowRetriever() = default;

    virtual std::optional<Window> getLatestWindow() = 0;
};

}  // namespace velmar
