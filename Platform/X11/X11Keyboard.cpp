/*
 * Claims key combinations from the X server through passive key grabs, takes the whole keyboard
 * while it is needed, and passes key events on to the shared headless desktop model. claim() turns
 * combinations into grabs; handle() receives the events, feeds them to the model, and takes the
 * whole keyboard when a claimed combination with modifiers is pressed. That grab ends when the
 * modifiers are up, unless take() keeps it until release(). The key map, the symbol table and the
 * grab state are guarded by mutex_, which the helpers expect to be held already; feed() runs
 * without it.
 */
#include "Platform/X11/X11Keyboard.h"

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <algorithm>
#include <cstdlib>

#include "Platform/Events/KeyCodes.h"
#include "Platform/Headless/HeadlessDesktop.h"

namespace platform::x11 {
namespace {

using headless::HeadlessDesktop;

// The X protocol's Access error, the answer to a key grab that another client already holds.
constexpr std::uint8_t kBadAccess = 10;

// Has a value for exactly the four flags that feed() loops over, which is why feed() can
// dereference the result unchecked.
std::optional<events::KeyCode> rightKeyOfModifierFlag(events::EventFlags flag) {
    switch (flag) {
        case events::maskCommand:
            return events::keys::rightCommand;
        case events::maskShift:
            return events::keys::rightShift;
        case events::maskAlternate:
            return events::keys::rightOption;
        case events::maskControl:
            return events::keys::rightControl;
        default:
            return std::nullopt;
    }
}

}  // namespace

// The symbol table may come back null; the code then keeps the default modifier bits and finds no
// keys to grab.
X11Keyboard::X11Keyboard(xcb_connection_t* connection, std::uint32_t root, backend::CommandKey commandKey)
    : connection_(connection), root_(root), symbols_(xcb_key_symbols_alloc(connection)), keyMap_(commandKey) {
    std::lock_guard lock(mutex_);
    readModifierMap();
}

X11Keyboard::~X11Keyboard() {
    if (symbols_ != nullptr) {
        xcb_key_symbols_free(symbols_);
    }
}

// Waits for the server's answer. The bits are collected in locals first, so a failed reply ends in
// the defaults, Mod4 and Mod1, with Caps Lock as the only lock bit, instead of leaving stale
// values.
void X11Keyboard::readModifierMap() {
    xcb_get_modifier_mapping_reply_t* reply =
        xcb_get_modifier_mapping_reply(connection_, xcb_get_modifier_mapping(connection_), nullptr);
    std::uint16_t superBit = 0;
    std::uint16_t altBit = 0;
    std::fill(std::begin(lockBits_), std::end(lockBits_), 0);
    lockBits_[0] = masks::lock;
    if (reply != nullptr && symbols_ != nullptr) {
        const xcb_keycode_t* keys = xcb_get_modifier_mapping_keycodes(reply);
        const int perModifier = reply->keycodes_per_modifier;
        // The reply is a flat table of eight rows, Shift, Lock, Control, then Mod1 to Mod5, each
        // perModifier entries long. With two entries per row, entries 12 and 13 belong to row 6,
        // whose bit is 1 << 6 = 64, Mod4.
        for (int modifier = 0; modifier < 8; ++modifier) {
            const auto bit = static_cast<std::uint16_t>(1u << modifier);
            for (int index = 0; index < perModifier; ++index) {
                const xcb_keycode_t key = keys[modifier * perModifier + index];
                // Zero marks an unused slot in a row, not the end of it, so the scan goes on.
                if (key == 0) {
                    continue;
                }
                const xcb_keysym_t keysym = xcb_key_symbols_get_keysym(symbols_, key, 0);
                // For Super and Alt the first row that carries the key wins; a later row does not
                // replace it.
                if ((keysym == keysyms::superL || keysym == keysyms::superR) && superBit == 0) {
                    superBit = bit;
                } else if ((keysym == keysyms::altL || keysym == keysyms::metaL) && altBit == 0) {
                    altBit = bit;
                } else if (keysym == keysyms::numLock) {
                    lockBits_[1] = bit;
                } else if (keysym == keysyms::scrollLock) {
                    lockBits_[2] = bit;
                }
            }
        }
    }
    std::free(reply);
    keyMap_.setModifierBits(superBit != 0 ? superBit : masks::mod4, altBit != 0 ? altBit : masks::mod1);
}

// A grab matches the modifier state exactly, so a combination grabbed without the Num Lock bit
// would not fire while Num Lock is on. This returns every mix of the lock bits, one grab being
// needed for each.
std::vector<std::uint16_t> X11Keyboard::lockVariants() const {
    std::vector<std::uint16_t> bits;
    for (std::uint16_t bit : lockBits_) {
        // A bit shared by two locks must count once; otherwise the same variants would be
        // produced, and grabbed, twice.
        if (bit != 0 && std::find(bits.begin(), bits.end(), bit) == bits.end()) {
            bits.push_back(bit);
        }
    }
    std::vector<std::uint16_t> variants;
    // Each number's binary digits pick the bits to include. With Caps Lock on 2 and Num Lock on
    // 16, subsets 0 to 3 give 0, 2, 16 and 18; three distinct bits give eight variants.
    for (unsigned subset = 0; subset < (1u << bits.size()); ++subset) {
        std::uint16_t variant = 0;
        for (std::size_t index = 0; index < bits.size(); ++index) {
            if ((subset & (1u << index)) != 0) {
                variant |= bits[index];
            }
        }
        variants.push_back(variant);
    }
    return variants;
}

// Replaces the whole set of claims, so an empty list gives all of them up. Returns the
// combinations another client holds. The flush sends the ungrab requests, which have no reply to
// wait for and could otherwise stay in the buffer.
std::vector<events::KeyCombination> X11Keyboard::claim(
    const std::vector<events::KeyCombination>& combinations) {
    std::lock_guard lock(mutex_);
    auto refused = regrabLocked(combinations);
    xcb_flush(connection_);
    return refused;
}

// The new grabs are made before the old ones that are no longer wanted go, so a combination that
// stays claimed is never without its grab: a key pressed meanwhile would otherwise reach the
// focused window instead of us. Grabbing again what this client already holds is allowed.
std::vector<events::KeyCombination> X11Keyboard::regrabLocked(
    const std::vector<events::KeyCombination>& combinations) {
    // grabLocked() appends to both lists, so they must start empty; the old grabs are kept aside
    // for the comparison below.
    std::vector<Grab> previous = std::move(grabs_);
    grabs_.clear();
    claimed_.clear();
    auto refused = grabLocked(combinations);
    // Grabs are compared by key and state. If a combination has moved from key 24 to key 38, the
    // grabs on 38 already exist here and those on 24 are dropped.
    for (const Grab& grab : previous) {
        if (std::find(grabs_.begin(), grabs_.end(), grab) == grabs_.end()) {
            xcb_ungrab_key(connection_, grab.key, root_, grab.state);
        }
    }
    return refused;
}

void X11Keyboard::ungrabLocked() {
    for (const Grab& grab : grabs_) {
        xcb_ungrab_key(connection_, grab.key, root_, grab.state);
    }
    grabs_.clear();
    claimed_.clear();
}

// Each combination is claimed whole or not at all: if another client holds one of its grabs, all
// of them are undone and the combination is returned.
std::vector<events::KeyCombination> X11Keyboard::grabLocked(
    const std::vector<events::KeyCombination>& combinations) {
    std::vector<events::KeyCombination> refused;
    const std::vector<std::uint16_t> variants = lockVariants();
    for (const events::KeyCombination& combination : combinations) {
        auto keysym = keyMap_.keysym(combination.keyCode);
        xcb_keycode_t* keys =
            keysym && symbols_ != nullptr ? xcb_key_symbols_get_keycode(symbols_, *keysym) : nullptr;
        std::vector<Grab> made;
        // One keysym can sit on several keys, and the list ends with XCB_NO_SYMBOL. Two keys and
        // four lock variants make eight grabs.
        for (xcb_keycode_t* key = keys; key != nullptr && *key != XCB_NO_SYMBOL; ++key) {
            for (std::uint16_t variant : variants) {
                made.push_back(
                    Grab{*key, static_cast<std::uint16_t>(keyMap_.state(combination.modifiers) | variant)});
            }
        }
        std::free(keys);
        if (made.empty()) {
            continue;  // no key of this keyboard makes it: nothing to claim, nobody else holds it
        }
        std::vector<xcb_void_cookie_t> cookies;
        // All requests go out before the first answer is checked, so the grabs don't each wait for
        // their own round trip.
        for (const Grab& grab : made) {
            cookies.push_back(xcb_grab_key_checked(connection_, 0, root_, grab.state, grab.key,
                                                   XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
        }
        bool held = false;
        // The loop doesn't stop at the first refusal, because each error returned has to be freed.
        for (xcb_void_cookie_t cookie : cookies) {
            if (xcb_generic_error_t* error = xcb_request_check(connection_, cookie)) {
                held = held || error->error_code == kBadAccess;
                std::free(error);
            }
        }
        if (held) {
            // Only this client's own grabs are removed: the other client keeps its combination.
            for (const Grab& grab : made) {
                xcb_ungrab_key(connection_, grab.key, root_, grab.state);
            }
            refused.push_back(combination);
            continue;
        }
        grabs_.insert(grabs_.end(), made.begin(), made.end());
        claimed_.push_back(combination);
    }
    return refused;
}

bool X11Keyboard::holdsKeyboard() const {
    std::lock_guard lock(mutex_);
    return holdsKeyboard_;
}

// If a pressed combination already holds the keyboard, no new grab is made; the mark alone makes
// it outlast the modifiers. On failure nothing is marked.
bool X11Keyboard::take() {
    std::lock_guard lock(mutex_);
    if (!holdsKeyboard_ && !grabKeyboard()) {
        return false;
    }
    taken_ = true;
    return true;
}

// With modifiers still down the grab stays for now, and handle() ends it when the last of them is
// released.
void X11Keyboard::release() {
    std::lock_guard lock(mutex_);
    if (!taken_) {
        return;
    }
    taken_ = false;
    if (holdsKeyboard_) {
        releaseUnlessModifiersHeld();
    }
}

// Waits for the server. A missing reply counts as failure, just like a status other than success.
bool X11Keyboard::grabKeyboard() {
    xcb_grab_keyboard_reply_t* reply = xcb_grab_keyboard_reply(
        connection_,
        xcb_grab_keyboard(connection_, 0, root_, XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
        nullptr);
    holdsKeyboard_ = reply != nullptr && reply->status == XCB_GRAB_STATUS_SUCCESS;
    std::free(reply);
    return holdsKeyboard_;
}

void X11Keyboard::takeKeyboard() {
    if (grabKeyboard()) {
        // The modifiers may have been released before the grab took effect; their release then
        // went to another window, and nothing else would end the grab.
        releaseUnlessModifiersHeld();
    }
}

void X11Keyboard::releaseUnlessModifiersHeld() {
    xcb_query_pointer_reply_t* pointer =
        xcb_query_pointer_reply(connection_, xcb_query_pointer(connection_, root_), nullptr);
    // The mask also carries lock and mouse button bits, which flags() ignores, so Caps Lock or a
    // pressed button doesn't keep the grab. Without a reply the modifiers are unknown and the grab
    // stays.
    const bool released = pointer != nullptr && keyMap_.flags(pointer->mask) == 0;
    std::free(pointer);
    if (released) {
        releaseKeyboard();
    }
}

void X11Keyboard::releaseKeyboard() {
    xcb_ungrab_keyboard(connection_, XCB_CURRENT_TIME);
    // An ungrab has no reply, so without the flush it could wait in the buffer while other windows
    // get no keys.
    xcb_flush(connection_);
    holdsKeyboard_ = false;
}

// Returns true for events dealt with here and false for others, which the caller can pass
// elsewhere. The event is only read, not freed.
bool X11Keyboard::handle(const void* received) {
    const auto* event = static_cast<const xcb_generic_event_t*>(received);
    // The top bit only marks events sent by another client and is not part of the type.
    const std::uint8_t type = event->response_type & 0x7F;
    if (type == XCB_MAPPING_NOTIFY) {
        auto* mapping =
            const_cast<xcb_mapping_notify_event_t*>(static_cast<const xcb_mapping_notify_event_t*>(received));
        std::lock_guard lock(mutex_);
        if (symbols_ != nullptr) {
            xcb_refresh_keyboard_mapping(symbols_, mapping);
        }
        // The symbol table must be refreshed first, since the modifier map is read by translating
        // its key codes through it.
        readModifierMap();
        if (mapping->request != XCB_MAPPING_POINTER) {
            // The same combinations may now be other keys.
            auto combinations = claimed_;
            // This has to be a copy: regrabLocked() clears claimed_ before it reads its argument.
            regrabLocked(combinations);
            xcb_flush(connection_);
        }
        return true;
    }
    if (type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE) {
        return false;
    }
    // Press and release events share one layout, so one cast serves both.
    const auto* key = static_cast<const xcb_key_press_event_t*>(received);
    const bool down = type == XCB_KEY_PRESS;
    std::optional<events::KeyCode> code;
    events::EventFlags held = 0;
    bool take = false;
    {
        std::lock_guard lock(mutex_);
        // Column 0 is the symbol without Shift, so Shift+A still gives the lower case keysym the
        // key map expects.
        const xcb_keysym_t keysym =
            symbols_ != nullptr ? xcb_key_symbols_get_keysym(symbols_, key->detail, 0) : 0;
        code = keyMap_.keyCode(keysym);
        held = keyMap_.flags(key->state);
        // The held modifiers must equal the claimed ones exactly. A combination without modifiers
        // doesn't take the keyboard, as there would be no modifier release to end the grab.
        if (down && !holdsKeyboard_ && held != 0 && code &&
            std::find(claimed_.begin(), claimed_.end(), events::KeyCombination{held, *code}) !=
                claimed_.end()) {
            take = true;
        } else if (!down && holdsKeyboard_ && !taken_) {
            // An X event's state is the one before the event, so a released modifier still shows
            // in it. When Super, as Command, goes up alone, held is Command; subtracting the key's
            // own flag leaves 0 and the grab ends.
            const events::EventFlags after = held & ~(code ? events::modifierFlagOfKey(*code) : 0);
            if (after == 0) {
                releaseKeyboard();
            }
        }
    }
    feed(held, code, down);
    if (take) {
        // Taken once the key is passed on: taking it waits for two answers of the server, which
        // the switcher's showing need not wait behind. The key's own grab holds the keyboard
        // meanwhile, until the key is released; modifiers released before the grab are seen by
        // the look at them after it.
        std::lock_guard lock(mutex_);
        // Checked again because the lock was given up during feed(), and take() may have grabbed
        // the keyboard meanwhile.
        if (!holdsKeyboard_) {
            takeKeyboard();
        }
    }
    return true;
}

// Brings the model's modifiers in line with the event before the key itself. Modifier presses may
// have gone to other windows, so the first sign of them can be the state of a claimed key: for
// Super+Tab, with Super as Command, the model first gets Command, then Tab.
void X11Keyboard::feed(events::EventFlags held, std::optional<events::KeyCode> key, bool down) {
    auto& model = HeadlessDesktop::shared();
    const events::EventFlags known = model.modifierFlags();
    for (events::EventFlags flag :
         {events::maskCommand, events::maskShift, events::maskAlternate, events::maskControl}) {
        if ((held & flag) != 0 && (known & flag) == 0) {
            model.pressKey(*events::keyOfModifierFlag(flag));
        } else if ((held & flag) == 0 && (known & flag) != 0) {
            model.releaseKey(*events::keyOfModifierFlag(flag));
            // If the flag is still set after the first release, the model has the right-hand key
            // down, so that one is released too.
            if ((model.modifierFlags() & flag) != 0) {
                model.releaseKey(*rightKeyOfModifierFlag(flag));
            }
        }
    }
    // A key without a platform code has still updated the modifiers above.
    if (!key) {
        return;
    }
    if (down) {
        model.pressKey(*key);
    } else {
        model.releaseKey(*key);
    }
}

}  // namespace platform::x11
