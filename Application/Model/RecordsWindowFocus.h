#pragma once

#include "Application/Model/Window.h"

namespace velmar {

// Moves a window and its application to the front of the most-recently-used order.
class RecordsWindowFocus {
public:
    virtual ~RecordsWindowFocus() = default;

    virtual void recordFocus(const Window& window) = 0;
};

}  // namespace velmar
