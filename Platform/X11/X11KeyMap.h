#pragma once

#include <cstdint>
#include <optional>

#include "Platform/Backend/DesktopBackend.h"
#include "Platform/Events/Event.h"

// The platform's keys and modifier flags in the X server's terms, and back.
//
// Keys are matched by keysym (what the key means in the keyboard map), never by the server's key
// numbers, which differ between keyboards. The platform's Command modifier is the Super (logo) key
// or, when the setting chooses it, Alt; Option is then the other one. Shift and Control are
// themselves. Which modifier bit (Mod1 to Mod5) carries Super and Alt comes from the server's
// modifier map; Mod4 and Mod1 until it is read.
namespace platform::x11 {

namespace keysyms {
inline constexpr std::uint32_t backSpace = 0xff08, tab = 0xff09, returnKey = 0xff0d, escape = 0xff1b,
                               deleteKey = 0xffff, home = 0xff50, left = 0xff51, up = 0xff52, right = 0xff53,
                               down = 0xff54, pageUp = 0xff55, pageDown = 0xff56, end = 0xff57, help = 0xff6a,
                               keypadEnter = 0xff8d, f1 = 0xffbe;
inline constexpr std::uint32_t shiftL = 0xffe1, shiftR = 0xffe2, controlL = 0xffe3, controlR = 0xffe4,
                               capsLock = 0xffe5, metaL = 0xffe7, metaR = 0xffe8, altL = 0xffe9,
                               altR = 0xffea, superL = 0xffeb, superR = 0xffec, numLock = 0xff7f,
                               scrollLock = 0xff14;
}  // namespace keysyms

// The core protocol's modifier bits of a key event's state.
namespace masks {
inline constexpr std::uint16_t shift = 1, lock = 2, control = 4, mod1 = 8, mod2 = 16, mod3 = 32, mod4 = 64,
                               mod5 = 128;
}  // namespace masks

class X11KeyMap {
public:
    explicit X11KeyMap(backend::CommandKey commandKey = backend::CommandKey::super);

    backend::CommandKey commandKey() const { return commandKey_; }
    // The modifier bits that hold Super and Alt in the server's modifier map.
    void setModifierBits(std::uint16_t superBit, std::uint16_t altBit);

    // The platform's key of a keysym (modifier keys included); nothing for a key it has none for.
    std::optional<events::KeyCode> keyCode(std::uint32_t keysym) const;
    // The keysym that makes a platform key; nothing for a key the map does not know.
    std::optional<std::uint32_t> keysym(events::KeyCode keyCode) const;

    // The platform's modifier flags of a key event's state, and the state bits of flags.
    events::EventFlags flags(std::uint16_t state) const;
    std::uint16_t state(events::EventFlags flags) const;

private:
    backend::CommandKey commandKey_;
    std::uint16_t superBit_ = masks::mod4;
    std::uint16_t altBit_ = masks::mod1;
};

}  // namespace platform::x11
