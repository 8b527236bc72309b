#pragma once

namespace velmar {

// Opens the accessibility privacy pane of the system settings, where the user grants the
// permission, and brings the settings forward when they are running already.
class AccessibilitySettingsOpener final {
public:
    static constexpr const char* settingsURL =
        "x-apple.systempreferences:com.apple.preference.security?Privacy_Accessibility";
    static constexpr const char* settingsBundleIdentifier = "com.apple.systempreferences";

    void open();
};

}  // namespace velmar
