#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "Platform/Events/Event.h"

// From what an X server reports of a key to what the platform's key events carry. The X server
// names a key by its keycode, which the keyboard map turns into keysyms (one without Shift, one
// with); the platform names keys by their position on a US keyboard and carries the text typed
// separately. So a key is identified by its unshifted keysym (a letter, a digit, punctuation,
// Return, the arrows, the modifiers), and its text comes from the keysym of the level in use, so
// that a layout other than US types its own characters.
namespace platform::x11ui {

// X modifier state bits (the core protocol's).
namespace xstate {
inline constexpr std::uint16_t shift = 1 << 0;
inline constexpr std::uint16_t lock = 1 << 1;
inline constexpr std::uint16_t control = 1 << 2;
inline constexpr std::uint16_t mod1 = 1 << 3;  // Alt on the usual maps
inline constexpr std::uint16_t mod4 = 1 << 6;  // Super on the usual maps
inline constexpr std::uint16_t button1 = 1 << 8;
}  // namespace xstate

// Which X modifier stands for the platform's Command key; Option is then the other of the two.
enum class CommandModifier { super, alt };

// The platform's key code of a key whose unshifted keysym is `keysym`; nothing for keys the
// platform has no code for (function keys, media keys). The Super and Alt keys are the Command and
// Option keys, or the other way round.
std::optional<events::KeyCode> keyCodeForKeysym(std::uint32_t keysym,
                                                CommandModifier command = CommandModifier::super);
// The text a keysym types (UTF-8): printable characters as themselves, Return, Tab, Escape and
// BackSpace as the control characters the platform's keys type; empty for keys that type nothing.
std::string textForKeysym(std::uint32_t keysym);
// The platform's modifier flags held in an X modifier state.
events::EventFlags modifierFlags(std::uint16_t state, CommandModifier command = CommandModifier::super);

}  // namespace platform::x11ui
