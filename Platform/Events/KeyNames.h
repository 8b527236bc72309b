#pragma once

#include <string>
#include <string_view>

#include "Platform/Events/Event.h"

// How the session names the modifier keys to a person, and how it writes a key combination.
//
// The headless desktop shows the platform's symbols, "⌘" Command, "⌥" Option, "⌃" Control and
// "⇧" Shift, glued together in that platform's order ("⇧⌘"). A PC keyboard has no ⌘ key, so an
// X11 session names the keys printed on it: "Super" (the logo key), "Alt", "Ctrl" and "Shift",
// Command being whichever of Super and Alt is the session's command key and Option the other. A
// combination of names is written in a PC's order, Ctrl, Alt, Shift, Super, joined by "+" and
// followed by its key: "Ctrl+Shift+K", "Super+Tab".
namespace platform::events {

enum class KeyNaming {
    symbols,         // the headless desktop
    superIsCommand,  // an X11 session whose Command key is Super
    altIsCommand,    // an X11 session whose Command key is Alt (Option is then Super)
};

// Chosen by the backend when its desktop starts; symbols until then and on the headless desktop.
void setSessionKeyNaming(KeyNaming naming);
KeyNaming sessionKeyNaming();

// One modifier (maskCommand, maskAlternate, maskControl or maskShift) as a combination shows it:
// "⌘" or "Super". Empty for anything else.
std::string modifierName(EventFlags modifier, KeyNaming naming = sessionKeyNaming());
// One modifier in a sentence: "Command", "Option", "Control", "Shift" with the symbols, else the
// key's name as modifierName gives it.
std::string modifierWord(EventFlags modifier, KeyNaming naming = sessionKeyNaming());
// The modifiers of a combination: "⌃⌥⇧⌘" with the symbols, "Ctrl+Alt+Shift+Super" with names.
// Other bits (Caps Lock, the function key, device bits) are not shown; no modifier gives "".
std::string modifiersText(EventFlags flags, KeyNaming naming = sessionKeyNaming());
// A combination from its modifiers' text (as modifiersText gives it) and its key's text. With the
// symbols the two are joined by `symbolSeparator` as the caller shows them ("⇧⌘ Tab" in a
// recorder, "⌘Q" in a menu); with names by "+" ("Shift+Super+Tab"), and a key without modifiers
// stands alone.
std::string joinedHotkeyText(std::string_view modifiers,
                             std::string_view key,
                             std::string_view symbolSeparator,
                             KeyNaming naming = sessionKeyNaming());
// A combination of modifier flags and a key's text; see joinedHotkeyText.
std::string hotkeyText(EventFlags flags,
                       std::string_view key,
                       std::string_view symbolSeparator,
                       KeyNaming naming = sessionKeyNaming());
// A text written with the symbols ("Hold ⌘ and press Tab") with every modifier named as the
// session names it ("Hold Super and press Tab"). A run of symbols is one combination ("⇧⌘" gives
// "Shift+Super"), joined to a letter or digit right after it ("⌘Q" gives "Super+Q"). The text is
// returned unchanged with the symbols.
std::string withSessionKeyNames(std::string_view text, KeyNaming naming = sessionKeyNaming());

}  // namespace platform::events
