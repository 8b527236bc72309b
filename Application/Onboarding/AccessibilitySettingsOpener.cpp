#include "Application/Onboarding/AccessibilitySettingsOpener.h"

#include "Platform/Workspace/Workspace.h"

namespace velmar {

void AccessibilitySettingsOpener::open() {
    // Whether a handler took the address is not looked at: the settings may open by other means.
    (void)platform::workspace::open(settingsURL);
    auto running = platform::workspace::runningApplications(settingsBundleIdentifier);
    if (running.empty()) {
        return;
    }
    running.front().activate(platform::workspace::activateAllWindows |
                             platform::workspace::activateIgnoringOtherApps);
}

}  // namespace velmar
