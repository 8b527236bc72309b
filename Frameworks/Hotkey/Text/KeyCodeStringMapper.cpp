#include "Frameworks/Hotkey/Text/KeyCodeStringMapper.h"

#include <array>
#include <cctype>
#include <limits>
#include <string_view>

#include "Frameworks/Hotkey/Model/HotkeyKeyCodes.h"
#include "Platform/Events/KeyCodes.h"

namespace hotkey {

namespace {

struct NamedKey {
    std::int64_t keycode;
    std::string_view text;
};

constexpr std::array<NamedKey, 16> kNamedKeys{{
    {keycodes::tab, "Tab"},
    {keycodes::space, "Space"},
    {keycodes::returnKey, "↩"},
    {keycodes::keypadEnter, "⌤"},
    {keycodes::escape, "⎋"},
    {keycodes::deleteBackward, "⌫"},
    {keycodes::deleteForward, "⌦"},
    {keycodes::home, "↖"},
    {keycodes::end, "↘"},
    {keycodes::pageUp, "⇞"},
    {keycodes::pageDown, "⇟"},
    {keycodes::help, "Help"},
    {keycodes::leftArrow, "←"},
    {keycodes::rightArrow, "→"},
    {keycodes::downArrow, "↓"},
    {keycodes::upArrow, "↑"},
}};

}  // namespace

std::optional<std::string> KeyCodeStringMapper::map(const HotkeyModel& hotkeyModel) const {
    const std::int64_t keycode = hotkeyModel.keycode;
    for (const auto& key : kNamedKeys) {
        if (key.keycode == keycode) {
            return std::string(key.text);
        }
    }
    if (int number = keycodes::functionKeyNumber(keycode); number > 0) {
        return "F" + std::to_string(number);
    }
    if (keycode < 0 || keycode > std::numeric_limits<platform::events::KeyCode>::max()) {
        return std::nullopt;
    }
    std::string characters =
        platform::events::charactersFor(static_cast<platform::events::KeyCode>(keycode), false);
    if (characters.size() != 1 || !std::isgraph(static_cast<unsigned char>(characters[0]))) {
        return std::nullopt;
    }
    characters[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(characters[0])));
    return characters;
}

}  // namespace hotkey
