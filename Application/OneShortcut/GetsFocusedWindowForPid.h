/*
 * Finds the focused window of one given process; empty means none could be read.
 */
#pragma once

#include <optional>

#include "Application/Model/Window.h"

namespace velmar {

class GetsFocusedWindowForPid {
public:
    virtual ~GetsFocusedWindowForPid() = default;

    virtual std::optional<Window> getFocusedWindow(Pid pid) = 0;
};

}  // namespace velmar
