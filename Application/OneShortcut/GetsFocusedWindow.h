#pragma once

#include <optional>

#include "Application/Model/Window.h"
#include "Platform/Workspace/RunningApplication.h"
#include "Support/Rx/Single.h"

namespace velmar {

struct FocusedApplicationWindow {
    platform::workspace::RunningApplication application;
    Window window;
};

class GetsFocusedWindow {
public:
    virtual ~GetsFocusedWindow() = default;

    // The focused window of the frontmost application, or nothing; never fails.
    virtual rx::Single<std::optional<FocusedApplicationWindow>> getFocusedWindow() = 0;
};

}  // namespace velmar
