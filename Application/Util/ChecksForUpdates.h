#pragma once

namespace velmar {

// Asks the update service whether a newer version exists; the service shows its own windows. Only
// the executable supplies it.
class ChecksForUpdates {
public:
    virtual ~ChecksForUpdates() = default;
    virtual void checkForUpdates() = 0;
};

}  // namespace velmar
