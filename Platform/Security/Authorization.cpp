/*
 * Keeps one optional answer for the whole process, guarded by a mutex, and gives it to whoever
 * asks for administrator rights; without one the request is denied. Running a tool does not
 * consult that answer, so callers have to request the rights first and act on the result.
 */
#include "Platform/Security/Authorization.h"

#include <mutex>

#include "Platform/Process/Tool.h"

namespace platform::security {

namespace {

// Made on first use, so it is ready even when called while other static objects are being set up.
std::mutex& policyMutex() {
    static std::mutex mutex;
    return mutex;
}
std::optional<AuthorizationStatus>& policy() {
    static std::optional<AuthorizationStatus> answer;
    return answer;
}

}  // namespace

void Authorization::setPolicyForTesting(std::optional<AuthorizationStatus> answer) {
    std::lock_guard lock(policyMutex());
    policy() = answer;
}

AuthorizationStatus Authorization::requestAdministratorRights() {
    std::lock_guard lock(policyMutex());
    return policy().value_or(AuthorizationStatus::denied);
}

std::optional<int> Authorization::executeWithPrivileges(const std::string& tool,
                                                        const std::vector<std::string>& arguments) {
    // The rights were granted for this process; the tool runs as it.
    return process::runTool(tool, arguments);
}

}  // namespace platform::security
