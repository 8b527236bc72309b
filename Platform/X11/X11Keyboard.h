#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "Platform/Events/KeyClaims.h"
#include "Platform/X11/X11KeyMap.h"

struct xcb_connection_t;
struct _XCBKeySymbols;  // xcb_key_symbols_t

namespace platform::x11 {

// The keys the process claims on an X server, and the key events that come of them.
//
// Each claimed combination is a passive grab of the root window (XGrabKey) for every key that
// makes the combination's keysym, once with each set of lock modifiers (Caps Lock, Num Lock, Scroll
// Lock) that may be on, so that a lock key never keeps a hotkey from working. A grab the server
// refuses because another client holds it leaves that combination unclaimed; the others stand.
//
// When a claimed combination with modifiers is pressed, the whole keyboard is grabbed until the
// last modifier is released: the keys pressed meanwhile (Tab again, Escape, arrows) and the
// release itself come to this process instead of the focused window. The key events are fed into
// the platform's model of the keyboard, which passes them through the event taps; before each, the
// model's modifiers are brought to what the X server says was held, since a modifier pressed
// before the grab was never seen.
//
// The keyboard can also be taken whole on request (take) until it is given back (release): every
// key then reaches the event taps, whichever window has the focus. Modifiers still held when it
// is given back keep it until the last of them is released, as after a claimed combination.
class X11Keyboard {
public:
    X11Keyboard(xcb_connection_t* connection, std::uint32_t root, backend::CommandKey commandKey);
    ~X11Keyboard();
    X11Keyboard(const X11Keyboard&) = delete;
    X11Keyboard& operator=(const X11Keyboard&) = delete;

    // Replaces the claimed combinations; returns those another client holds.
    std::vector<events::KeyCombination> claim(const std::vector<events::KeyCombination>& combinations);

    // A key press, key release or keyboard mapping change; false for any other event.
    bool handle(const void* event);

    // Whether the whole keyboard is grabbed now.
    bool holdsKeyboard() const;

    // Grabs the whole keyboard until release; false when another client holds it.
    bool take();
    void release();

private:
    struct Grab {
        std::uint8_t key;
        std::uint16_t state;
        bool operator==(const Grab&) const = default;
    };

    void readModifierMap();
    std::vector<std::uint16_t> lockVariants() const;
    std::vector<events::KeyCombination> grabLocked(const std::vector<events::KeyCombination>& combinations);
    void ungrabLocked();
    std::vector<events::KeyCombination> regrabLocked(const std::vector<events::KeyCombination>& combinations);
    void takeKeyboard();
    bool grabKeyboard();
    void releaseUnlessModifiersHeld();
    void releaseKeyboard();
    void feed(events::EventFlags held, std::optional<events::KeyCode> key, bool down);

    xcb_connection_t* connection_;
    std::uint32_t root_;
    mutable std::mutex mutex_;
    _XCBKeySymbols* symbols_;
    X11KeyMap keyMap_;
    std::uint16_t lockBits_[3] = {0, 0, 0};  // Caps Lock, Num Lock, Scroll Lock
    std::vector<events::KeyCombination> claimed_;
    std::vector<Grab> grabs_;
    bool holdsKeyboard_ = false;
    bool taken_ = false;  // by take(), until release()
};

}  // namespace platform::x11
