/*
 * Formats a combination with uncut hexadecimal flags and a decimal key code; a 64-bit value needs
 * 19 of the buffer's 32 characters.
 */
#include "Frameworks/Hotkey/Model/HotkeyModel.h"

#include <cstdio>

namespace hotkey {

std::string HotkeyModel::description() const {
    char flagsText[32];
    std::snprintf(flagsText, sizeof flagsText, "0x%llx", static_cast<unsigned long long>(flags));
    return std::string("flags=") + flagsText + " keycode=" + std::to_string(keycode);
}

}  // namespace hotkey
