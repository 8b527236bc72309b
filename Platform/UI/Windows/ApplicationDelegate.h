#pragma once

// What the application tells its delegate. Every method has a default.
namespace platform::ui {

class ApplicationDelegate {
public:
    virtual ~ApplicationDelegate() = default;

    virtual void applicationWillFinishLaunching() {}
    virtual void applicationDidFinishLaunching() {}
    // Asked by terminate(); false cancels the termination.
    virtual bool applicationShouldTerminate() { return true; }
    virtual void applicationWillTerminate() {}
    virtual void applicationDidBecomeActive() {}
    virtual void applicationDidResignActive() {}
};

}  // namespace platform::ui
