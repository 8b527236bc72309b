#pragma once

#include <optional>

#include "Platform/Workspace/RunningApplication.h"

namespace velmar {

// The application that was frontmost when a switcher last opened, remembered between refreshes.
// One instance is shared by the switcher opener, which refreshes it, and the filtered retrieval,
// which reads it. Used on the main thread.
class ActiveApplicationRetriever {
public:
    virtual ~ActiveApplicationRetriever() = default;

    // Records the frontmost application (which may be none), unless this application is the
    // active one: then the earlier record stays.
    virtual void update();

    // Absent until an update recorded something.
    std::optional<platform::workspace::RunningApplication> activeApplication;
};

}  // namespace velmar
