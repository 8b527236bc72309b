#pragma once

namespace velmar {

// What follows the onboarding once tracking runs (the tutorial or the post-onboarding window);
// defined with the onboarding.
struct WindowTrackerStarterPostAction;

// Starts window tracking, and restarts it (the permission listener calls start() again when the
// accessibility permission comes back).
class WindowTrackerStarter {
public:
    virtual ~WindowTrackerStarter() = default;

    virtual void start() = 0;
    virtual void start(const WindowTrackerStarterPostAction& postAction) = 0;
};

}  // namespace velmar
