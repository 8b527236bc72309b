#pragma once

#include "Application/Util/PermissionChecker.h"

namespace velmar {

// The platform's trusted-process check; never prompts the user.
class AXPermissionChecker final : public PermissionChecker {
public:
    bool isPermissionGranted() override;
};

}  // namespace velmar
