#pragma once

#include "Application/Installer/InstallsApplication.h"

namespace velmar {

// The install service of the onboarding screens: success when nothing needed moving, the user's
// cancel as such, and any other failure as an unknown error (never as a cancel).
class MoveToApplicationsFolder final : public InstallsApplication {
public:
    InstallsApplicationResult install(const std::set<InstallsApplicationOption>& options) override;
};

}  // namespace velmar
