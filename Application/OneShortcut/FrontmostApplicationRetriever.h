/*
 * Asks the workspace anew on each call and caches nothing, so one shared instance keeps up with
 * changes of application.
 */
#pragma once

#include "Application/OneShortcut/GetsActiveApplication.h"
#include "Platform/Workspace/Workspace.h"

namespace velmar {

// The workspace's frontmost application.
class FrontmostApplicationRetriever final : public GetsActiveApplication {
public:
    std::optional<platform::workspace::RunningApplication> getActiveApplication() override {
        return platform::workspace::frontmostApplication();
    }
};

}  // namespace velmar
