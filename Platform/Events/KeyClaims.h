#pragma once

#include <string>
#include <vector>

#include "Platform/Events/Event.h"

// Keys the process takes from every application, whichever window has the keyboard.
//
// On the headless desktop every key event passes the event taps, so a claim changes nothing there;
// it is only kept (for tests). A real desktop (X11) hands a process only the keys it has claimed:
// there each combination is claimed from the X server, and while a claimed combination with
// modifiers is held the whole keyboard is taken until the last of those modifiers is released, so
// that the event taps see the keys pressed meanwhile and the modifiers' release as a flags-changed
// event.
namespace platform::events {

struct KeyCombination {
    EventFlags modifiers = 0;  // Command, Option, Shift, Control; other bits are no part of it
    KeyCode keyCode = 0;

    bool operator==(const KeyCombination&) const = default;
    auto operator<=>(const KeyCombination&) const = default;
};

// "Command-Shift-Tab", for messages.
std::string describe(const KeyCombination& combination);

// Claims exactly these combinations, in place of those claimed before. Returns the combinations
// that could not be claimed because another application holds them; the others work.
std::vector<KeyCombination> claimKeys(const std::vector<KeyCombination>& combinations);

// What was claimed last.
std::vector<KeyCombination> claimedKeys();

// Takes every key for the process, whichever window has the focus, until releaseKeyboard(): on a
// real desktop (X11) the whole keyboard is grabbed, so that each key reaches the event taps. False
// when another application holds the keyboard; nothing is taken then. On the headless desktop
// every key passes the event taps already: it succeeds and changes nothing.
bool takeKeyboard();
// Gives the keyboard back. Modifiers still held keep it, as a claimed combination does, until the
// last of them is released: their release reaches the event taps.
void releaseKeyboard();
// Whether the keyboard is taken now (on any desktop; for tests).
bool keyboardTaken();

}  // namespace platform::events
