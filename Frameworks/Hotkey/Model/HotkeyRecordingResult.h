#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "Frameworks/Hotkey/Model/HotkeyModel.h"

namespace hotkey {

// What a recording yields: a recorded combination (modifier bits and key code), a cancel (Escape)
// or a clear (Backspace or forward Delete: the user asks to remove the shortcut).
struct HotkeyRecordingResult {
    enum class Kind { recorded, cancelled, cleared };

    Kind kind = Kind::cancelled;
    EventFlags flags = 0;
    std::int64_t keycode = 0;

    static HotkeyRecordingResult recorded(EventFlags flags, std::int64_t keycode) {
        return HotkeyRecordingResult{Kind::recorded, flags, keycode};
    }
    static HotkeyRecordingResult cancelled() { return HotkeyRecordingResult{Kind::cancelled, 0, 0}; }
    static HotkeyRecordingResult cleared() { return HotkeyRecordingResult{Kind::cleared, 0, 0}; }

    // The recorded combination; nothing for a cancel or a clear.
    std::optional<HotkeyModel> hotkeyModel() const {
        if (kind != Kind::recorded) {
            return std::nullopt;
        }
        return HotkeyModel(flags, keycode);
    }

    bool operator==(const HotkeyRecordingResult&) const = default;

    // "recorded(flags=0x100000 keycode=40)", "cancelled", "cleared".
    std::string description() const {
        switch (kind) {
            case Kind::recorded:
                return "recorded(" + HotkeyModel(flags, keycode).description() + ")";
            case Kind::cancelled:
                return "cancelled";
            case Kind::cleared:
                return "cleared";
        }
        return {};
    }
};

}  // namespace hotkey
