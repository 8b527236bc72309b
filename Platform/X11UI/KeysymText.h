#pragma once

#include <cstdint>
#include <string>

// The text a key types, from the keysym of the level in use (so that a layout other than US types
// its own characters), as the platform's key events carry it.
namespace platform::x11ui {

// UTF-8: printable characters as themselves; Return, Tab, Escape and BackSpace as the control
// characters the platform's keys type; empty for keys that type nothing.
std::string textForKeysym(std::uint32_t keysym);

}  // namespace platform::x11ui
