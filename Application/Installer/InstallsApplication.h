#pragma once

#include <set>

namespace velmar {

enum class InstallsApplicationOption { startAtLogin };

enum class InstallsApplicationResult { success, userAuthorizationCanceled, unknownError };

// Moves the application into an Applications folder; a successful move ends the process.
class InstallsApplication {
public:
    virtual ~InstallsApplication() = default;
    virtual InstallsApplicationResult install(const std::set<InstallsApplicationOption>& options) = 0;
};

}  // namespace velmar
