#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Frameworks/Hotkey/EventTap/EventTapHandler.h"
#include "Frameworks/Hotkey/Model/HotkeyRecordingResult.h"
#include "Frameworks/Hotkey/Store/HotkeyStore.h"

namespace hotkey {

// Records a new combination for a stored hotkey, or for one of its children, and keeps it in the
// store as the user's choice (the preferences window's recorders).
//
// One recording gives one result, on the framework's thread, after the store has been changed:
// - recorded: the combination is stored and turned on; the stored hotkeys are bound again at once;
// - cleared (Backspace or forward Delete): the hotkey is turned off and stays off, and the
//   recording ends;
// - cancelled (Escape, `cancel()`, or a newer recording): the store is unchanged.
// A combination already used by another hotkey is stored all the same; only the first of the two
// (in store order) is bound, and the other is logged.
class HotkeyRecorder {
public:
    using Completion = std::function<void(const HotkeyRecordingResult& result)>;

    HotkeyRecorder(std::shared_ptr<EventTapHandler> eventTapHandler,
                   std::shared_ptr<HotkeyStore> hotkeyStore);

    void record(std::string hotkeyName, std::optional<std::string> childHotkeyName, Completion completion);
    void cancel();

private:
    std::shared_ptr<EventTapHandler> eventTapHandler_;
    std::shared_ptr<HotkeyStore> hotkeyStore_;
};

}  // namespace hotkey
