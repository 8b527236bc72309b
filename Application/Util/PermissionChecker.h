#pragma once

namespace velmar {

// Tells whether this process may use the accessibility interface.
class PermissionChecker {
public:
    virtual ~PermissionChecker() = default;

    virtual bool isPermissionGranted() = 0;
};

}  // namespace velmar
