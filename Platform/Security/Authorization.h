#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// Administrator rights for one operation, asked of the user. This system has no such dialog: an
// authorization is refused unless a test decides otherwise (grant it, or have the user cancel).
// Tools run with the rights are given an argument vector, never a command line for a shell.
namespace platform::security {

enum class AuthorizationStatus { granted, canceled, denied };

class Authorization {
public:
    // Asks for the administrator right (interaction allowed).
    static AuthorizationStatus requestAdministratorRights();

    // Runs `tool` with `arguments` (not through a shell) and waits for it: its exit status, or nothing
    // when it could not be started or did not exit normally.
    static std::optional<int> executeWithPrivileges(const std::string& tool,
                                                    const std::vector<std::string>& arguments);

    static void setPolicyForTesting(std::optional<AuthorizationStatus> answer);
};

}  // namespace platform::security
