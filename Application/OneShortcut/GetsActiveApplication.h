/*
 * Separates the focused-window lookup from the source of the active application; empty means there
 * is none.
 */
#pragma once

#include <optional>

#include "Platform/Workspace/RunningApplication.h"

namespace velmar {

class GetsActiveApplication {
public:
    virtual ~GetsActiveApplication() = default;

    virtual std::optional<platform::workspace::RunningApplication> getActiveApplication() = 0;
};

}  // namespace velmar
