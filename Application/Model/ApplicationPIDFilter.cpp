/*
 * Decides by bundle identifier whether a process is kept, looking the running application up
 * afresh on each call and rejecting it only on a match with a short fixed list.
 */
#include "Application/Model/ApplicationPIDFilter.h"

#include <array>
#include <string_view>

#include "Platform/Workspace/Workspace.h"

namespace velmar {

namespace {

constexpr std::array<std::string_view, 2> excludedBundleIdentifiers = {
    "com.apple.dashboard.client",
    "com.apple.notificationcenterui",
};

}  // namespace

bool ApplicationPIDFilter::shouldInclude(Pid pid) const {
    std::optional<platform::workspace::RunningApplication> application =
        platform::workspace::runningApplication(pid);
    // Exclusion needs a positive match, so a pid that resolves to no application passes.
    if (!application) {
        return true;
    }
    const std::optional<std::string>& bundleIdentifier = application->bundleIdentifier();
    if (!bundleIdentifier) {
        return true;
    }
    for (std::string_view excluded : excludedBundleIdentifiers) {
        // Compares the whole identifier, case included: "com.apple.dashboard.client" is rejected,
        // while "com.apple.dashboard.client.helper" would pass.
        if (*bundleIdentifier == excluded) {
            log_->debug(
                [&] {
                    return "Not including pid=" + std::to_string(pid) +
                           " bundleIdentifier=" + *bundleIdentifier +
                           " because bundleIdentifier in excluded list";
                },
                "shouldInclude");
            return false;
        }
    }
    return true;
}

}  // namespace velmar
