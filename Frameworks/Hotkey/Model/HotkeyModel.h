#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "Platform/Events/Event.h"

namespace hotkey {

using EventFlags = platform::events::EventFlags;

// The four modifier bits a hotkey is made of: Command, Option, Shift and Control, with the same
// values in event flags and in the UI kit's modifier flags. Every other bit of an event's flags
// (Caps Lock, the numeric pad, the function key, device bits) is no part of a hotkey.
inline constexpr EventFlags hotkeyModifierMask = platform::events::maskModifiers;

constexpr EventFlags modifierBits(EventFlags flags) {
    return flags & hotkeyModifierMask;
}

// Event flags are 32 bits wide: the device bits below the modifiers, the modifiers and the other
// keys' bits above them. Stored flags with a higher bit came from no key press (a damaged or
// hand-edited settings file), so the combination they stand for was never the one meant.
inline constexpr EventFlags highestEventFlags = 0xFFFFFFFF;
constexpr bool isEventFlags(EventFlags flags) {
    return flags <= highestEventFlags;
}

// One key combination: modifier flags and a virtual key code.
//
// The flags are kept as given; two models are the same combination when their modifier bits and
// key codes agree (`sameCombination`), and that is how the event tap matches a pressed key.
struct HotkeyModel {
    EventFlags flags = 0;
    std::int64_t keycode = 0;

    HotkeyModel() = default;
    HotkeyModel(EventFlags flags, std::int64_t keycode) : flags(flags), keycode(keycode) {}

    EventFlags modifierFlags() const { return modifierBits(flags); }
    // The same model with its flags cut to the modifier bits.
    HotkeyModel combination() const { return HotkeyModel(modifierFlags(), keycode); }
    bool sameCombination(const HotkeyModel& other) const {
        return modifierFlags() == other.modifierFlags() && keycode == other.keycode;
    }

    bool operator==(const HotkeyModel&) const = default;

    // "flags=0x100000 keycode=48", for log lines.
    std::string description() const;
};

}  // namespace hotkey

template <>
struct std::hash<hotkey::HotkeyModel> {
    std::size_t operator()(const hotkey::HotkeyModel& model) const noexcept {
        return std::hash<std::uint64_t>()(model.flags) * 31u + std::hash<std::int64_t>()(model.keycode);
    }
};
