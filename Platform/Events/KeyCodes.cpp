/*
 * Translates between key codes, key names, modifier flags and typed characters by searching two
 * constant tables from the front. The order of the table entries decides which answer wins when
 * several match. Keys that type control characters, such as Return and Tab, are handled in code
 * before the character table is searched. Nothing here changes state, so the functions can be
 * called in any order and from any thread.
 */
#include "Platform/Events/KeyCodes.h"

#include <array>

namespace platform::events {
namespace {

// Keys that type a character: key code, the character, and the character with Shift.
struct CharacterKey {
    KeyCode code;
    char plain;
    char shifted;
};

// Return (36) and Tab (48) are absent because keyStrokeFor() and charactersFor() answer for them
// first. The array size must match the number of entries: too small a size does not compile, and
// too large a one adds zeroed entries that would pass for key code 0.
constexpr std::array<CharacterKey, 48> kCharacterKeys{{
    {0, 'a', 'A'},  {1, 's', 'S'},   {2, 'd', 'D'},  {3, 'f', 'F'},  {4, 'h', 'H'},   {5, 'g', 'G'},
    {6, 'z', 'Z'},  {7, 'x', 'X'},   {8, 'c', 'C'},  {9, 'v', 'V'},  {11, 'b', 'B'},  {12, 'q', 'Q'},
    {13, 'w', 'W'}, {14, 'e', 'E'},  {15, 'r', 'R'}, {16, 'y', 'Y'}, {17, 't', 'T'},  {18, '1', '!'},
    {19, '2', '@'}, {20, '3', '#'},  {21, '4', '$'}, {22, '6', '^'}, {23, '5', '%'},  {24, '=', '+'},
    {25, '9', '('}, {26, '7', '&'},  {27, '-', '_'}, {28, '8', '*'}, {29, '0', ')'},  {30, ']', '}'},
    {31, 'o', 'O'}, {32, 'u', 'U'},  {33, '[', '{'}, {34, 'i', 'I'}, {35, 'p', 'P'},  {37, 'l', 'L'},
    {38, 'j', 'J'}, {39, '\'', '"'}, {40, 'k', 'K'}, {41, ';', ':'}, {42, '\\', '|'}, {43, ',', '<'},
    {44, '/', '?'}, {45, 'n', 'N'},  {46, 'm', 'M'}, {47, '.', '>'}, {50, '`', '~'},  {49, ' ', ' '},
}};

struct NamedKey {
    std::string_view name;
    KeyCode code;
};

// Several names may share a code, and keyName() returns the first. "return" must therefore stay
// ahead of "enter", and "escape" ahead of "esc"; the later names serve only for lookup by name.
constexpr std::array<NamedKey, 24> kNamedKeys{{
    {"return", keys::returnKey},
    {"tab", keys::tab},
    {"space", keys::space},
    {"delete", keys::deleteKey},
    {"escape", keys::escape},
    {"command", keys::command},
    {"shift", keys::shift},
    {"capsLock", keys::capsLock},
    {"option", keys::option},
    {"control", keys::control},
    {"rightCommand", keys::rightCommand},
    {"rightShift", keys::rightShift},
    {"rightOption", keys::rightOption},
    {"rightControl", keys::rightControl},
    {"left", keys::leftArrow},
    {"right", keys::rightArrow},
    {"down", keys::downArrow},
    {"up", keys::upArrow},
    {"home", 115},
    {"end", 119},
    {"pageUp", 116},
    {"pageDown", 121},
    {"enter", keys::returnKey},
    {"esc", keys::escape},
}};

}  // namespace

std::optional<KeyCode> keyCodeNamed(std::string_view name) {
    for (const auto& key : kNamedKeys) {
        if (key.name == name) {
            return key.code;
        }
    }
    if (name.size() == 1) {
        // A name stands for a bare key, so characters that need Shift are refused: "a" gives 0,
        // while "A" and "!" give nothing. The cast keeps bytes above 0x7F from turning into huge
        // character values through sign extension.
        if (auto stroke = keyStrokeFor(static_cast<unsigned char>(name[0])); stroke && !stroke->shift) {
            return stroke->keyCode;
        }
    }
    return std::nullopt;
}

// Searches the named keys first, so 49 gives "space" rather than a blank. A code in neither table
// still gets a distinct text, such as "key10" for 10, but keyCodeNamed() does not read that form
// back.
std::string keyName(KeyCode keyCode) {
    for (const auto& key : kNamedKeys) {
        if (key.code == keyCode) {
            return std::string(key.name);
        }
    }
    for (const auto& key : kCharacterKeys) {
        if (key.code == keyCode && key.plain != ' ') {
            return std::string(1, key.plain);
        }
    }
    return "key" + std::to_string(keyCode);
}

// Left and right keys share one flag, so the side is lost, and keyOfModifierFlag() leads back to
// the left key. Caps Lock gives 0 here.
EventFlags modifierFlagOfKey(KeyCode keyCode) {
    switch (keyCode) {
        case keys::command:
        case keys::rightCommand:
            return maskCommand;
        case keys::shift:
        case keys::rightShift:
            return maskShift;
        case keys::option:
        case keys::rightOption:
            return maskAlternate;
        case keys::control:
        case keys::rightControl:
            return maskControl;
        default:
            return 0;
    }
}

// Matches one exact flag; a combination such as maskCommand | maskShift gives nothing.
std::optional<KeyCode> keyOfModifierFlag(EventFlags flag) {
    switch (flag) {
        case maskCommand:
            return keys::command;
        case maskShift:
            return keys::shift;
        case maskAlternate:
            return keys::option;
        case maskControl:
            return keys::control;
        default:
            return std::nullopt;
    }
}

std::optional<KeyStroke> keyStrokeFor(char32_t character) {
    if (character == U'\n' || character == U'\r') {
        return KeyStroke{keys::returnKey, false};
    }
    if (character == U'\t') {
        return KeyStroke{keys::tab, false};
    }
    // The plain character is tested before the shifted one, which matters for space, where both
    // are equal: it comes out without Shift. For '?' the plain '/' fails and the shifted one
    // matches, giving key 44 with Shift.
    for (const auto& key : kCharacterKeys) {
        if (static_cast<char32_t>(static_cast<unsigned char>(key.plain)) == character) {
            return KeyStroke{key.code, false};
        }
        if (static_cast<char32_t>(static_cast<unsigned char>(key.shifted)) == character) {
            return KeyStroke{key.code, true};
        }
    }
    return std::nullopt;
}

std::string charactersFor(KeyCode keyCode, bool shift) {
    // These keys type the same control character with or without Shift.
    switch (keyCode) {
        case keys::returnKey:
            return "\r";
        case keys::tab:
            return "\t";
        case keys::escape:
            return "\x1b";
        case keys::deleteKey:
            return "\x7f";
        default:
            break;
    }
    for (const auto& key : kCharacterKeys) {
        if (key.code == keyCode) {
            return std::string(1, shift ? key.shifted : key.plain);
        }
    }
    return {};
}

}  // namespace platform::events
