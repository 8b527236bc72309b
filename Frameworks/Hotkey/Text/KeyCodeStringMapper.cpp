/*
 * Turns a key code into display text by trying three sources in order: the table of named keys,
 * the function key numbers, then the character the platform gives for the key. The first source
 * that knows the key decides, and a key unknown to all three gives no text.
 */
#include "Frameworks/Hotkey/Text/KeyCodeStringMapper.h"

#include <array>
#include <cctype>
#include <limits>
#include <string_view>

#include "Frameworks/Hotkey/Model/HotkeyKeyCodes.h"
#include "Platform/Events/KeyCodes.h"
#include "Platform/Events/KeyNames.h"

namespace hotkey {

namespace {

// A key without a character of its own: the platform's symbol for it, and the name printed on a
// PC keyboard, which is what an X11 session shows.
struct NamedKey {
    std::int64_t keycode;
    std::string_view symbol;
    std::string_view pcName;
};

constexpr std::array<NamedKey, 16> kNamedKeys{{
    {keycodes::tab, "Tab", "Tab"},
    {keycodes::space, "Space", "Space"},
    {keycodes::returnKey, "↩", "Enter"},
    {keycodes::keypadEnter, "⌤", "Keypad Enter"},
    {keycodes::escape, "⎋", "Esc"},
    {keycodes::deleteBackward, "⌫", "Backspace"},
    {keycodes::deleteForward, "⌦", "Delete"},
    {keycodes::home, "↖", "Home"},
    {keycodes::end, "↘", "End"},
    {keycodes::pageUp, "⇞", "Page Up"},
    {keycodes::pageDown, "⇟", "Page Down"},
    {keycodes::help, "Help", "Help"},
    {keycodes::leftArrow, "←", "Left"},
    {keycodes::rightArrow, "→", "Right"},
    {keycodes::downArrow, "↓", "Down"},
    {keycodes::upArrow, "↑", "Up"},
}};

}  // namespace

std::optional<std::string> KeyCodeStringMapper::map(const HotkeyModel& hotkeyModel) const {
    const std::int64_t keycode = hotkeyModel.keycode;
    // Asked on each call, so one mapper follows a change of the session's naming.
    const bool symbols = platform::events::sessionKeyNaming() == platform::events::KeyNaming::symbols;
    for (const auto& key : kNamedKeys) {
        if (key.keycode == keycode) {
            return std::string(symbols ? key.symbol : key.pcName);
        }
    }
    // A result of zero or less means that this is not a function key, so the search goes on.
    if (int number = keycodes::functionKeyNumber(keycode); number > 0) {
        return "F" + std::to_string(number);
    }
    // The model's code is 64 bits wide; without this check the cast below could turn an
    // out-of-range code into some other key's.
    if (keycode < 0 || keycode > std::numeric_limits<platform::events::KeyCode>::max()) {
        return std::nullopt;
    }
    std::string characters =
        platform::events::charactersFor(static_cast<platform::events::KeyCode>(keycode), false);
    // Accepts a single visible ASCII character; the casts matter because a negative char is
    // undefined input for isgraph and toupper.
    if (characters.size() != 1 || !std::isgraph(static_cast<unsigned char>(characters[0]))) {
        return std::nullopt;
    }
    characters[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(characters[0])));
    return characters;
}

}  // namespace hotkey
