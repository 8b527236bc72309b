#pragma once

namespace velmar {

// Opens the accessibility privacy pane of the system settings, where the user grants the
// permission. This system has no such pane: opening counts, so the onboarding can tell it asked.
class AccessibilitySettingsOpener {
public:
    void open() { ++openCount_; }
    int openCount() const { return openCount_; }

private:
    int openCount_ = 0;
};

}  // namespace velmar
