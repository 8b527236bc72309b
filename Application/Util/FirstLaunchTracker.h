#pragma once

namespace velmar {

// Whether this process is the first launch of the application for the user.
class FirstLaunchTracker {
public:
    virtual ~FirstLaunchTracker() = default;

    // Records this launch; called once per process, early in the start-up.
    virtual void trackLaunch() = 0;
    // Decided from the stored flag as it was before this launch recorded itself.
    virtual bool isFirstLaunch() = 0;
};

}  // namespace velmar
