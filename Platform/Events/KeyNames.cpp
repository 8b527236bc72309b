/*
 * Turns modifier flags into text, either as symbols or as the names printed on a PC keyboard, and
 * rewrites prose that contains the symbols. One table per style fixes the order of the modifiers;
 * in the PC style, flagOfPcKey() decides which flag each printed key stands for. modifiersText()
 * builds the modifier part that hotkeyText() and withSessionKeyNames() reuse. The session's naming
 * is one shared value, read anew for each call that leaves its naming argument out.
 */
#include "Platform/Events/KeyNames.h"

#include <array>
#include <atomic>
#include <cctype>

namespace platform::events {
namespace {

// Atomic so that one thread can set the naming while others format text; a text already built
// keeps the old names.
std::atomic<KeyNaming> gSessionKeyNaming{KeyNaming::symbols};

struct ModifierSymbol {
    EventFlags flag;
    std::string_view symbol;
    std::string_view word;
};

// In the platform's order.
constexpr std::array<ModifierSymbol, 4> kModifierSymbols{{
    {maskControl, "⌃", "Control"},
    {maskAlternate, "⌥", "Option"},
    {maskShift, "⇧", "Shift"},
    {maskCommand, "⌘", "Command"},
}};

enum class PcKey { ctrl, alt, shift, super };

// In a PC's order.
constexpr std::array<std::pair<PcKey, std::string_view>, 4> kPcKeyNames{{
    {PcKey::ctrl, "Ctrl"},
    {PcKey::alt, "Alt"},
    {PcKey::shift, "Shift"},
    {PcKey::super, "Super"},
}};

// The flag the PC key stands for in the session.
EventFlags flagOfPcKey(PcKey key, KeyNaming naming) {
    // Only Alt and Super trade places between the PC namings. The callers deal with the symbols
    // before they get here.
    const bool superIsCommand = naming != KeyNaming::altIsCommand;
    switch (key) {
        case PcKey::ctrl:
            return maskControl;
        case PcKey::shift:
            return maskShift;
        case PcKey::alt:
            return superIsCommand ? maskAlternate : maskCommand;
        case PcKey::super:
            return superIsCommand ? maskCommand : maskAlternate;
    }
    return 0;
}

}  // namespace

void setSessionKeyNaming(KeyNaming naming) {
    gSessionKeyNaming.store(naming);
}

KeyNaming sessionKeyNaming() {
    return gSessionKeyNaming.load();
}

// Needs exactly one modifier flag, since entries are compared for equality; two flags together, or
// a flag outside the table, give an empty text.
std::string modifierName(EventFlags modifier, KeyNaming naming) {
    if (naming == KeyNaming::symbols) {
        for (const auto& entry : kModifierSymbols) {
            if (entry.flag == modifier) {
                return std::string(entry.symbol);
            }
        }
        return {};
    }
    for (const auto& [key, name] : kPcKeyNames) {
        if (flagOfPcKey(key, naming) == modifier) {
            return std::string(name);
        }
    }
    return {};
}

std::string modifierWord(EventFlags modifier, KeyNaming naming) {
    if (naming == KeyNaming::symbols) {
        for (const auto& entry : kModifierSymbols) {
            if (entry.flag == modifier) {
                return std::string(entry.word);
            }
        }
        return {};
    }
    return modifierName(modifier, naming);
}

std::string modifiersText(EventFlags flags, KeyNaming naming) {
    std::string text;
    if (naming == KeyNaming::symbols) {
        for (const auto& entry : kModifierSymbols) {
            if (flags & entry.flag) {
                text += entry.symbol;
            }
        }
        return text;
    }
    // Walks the printed keys, not the flags, so the order follows the keyboard. With altIsCommand,
    // Shift and Command give "Alt+Shift"; with superIsCommand the same flags give "Shift+Super".
    for (const auto& [key, name] : kPcKeyNames) {
        if (flags & flagOfPcKey(key, naming)) {
            if (!text.empty()) {
                text += '+';
            }
            text += name;
        }
    }
    return text;
}

std::string joinedHotkeyText(std::string_view modifiers,
                             std::string_view key,
                             std::string_view symbolSeparator,
                             KeyNaming naming) {
    std::string text(modifiers);
    if (naming == KeyNaming::symbols) {
        // Added even when there are no modifiers, so a " " separator with the key "Tab" gives "
        // Tab".
        text += symbolSeparator;
    } else if (!modifiers.empty()) {
        text += '+';
    }
    text += key;
    return text;
}

std::string hotkeyText(EventFlags flags,
                       std::string_view key,
                       std::string_view symbolSeparator,
                       KeyNaming naming) {
    return joinedHotkeyText(modifiersText(flags, naming), key, symbolSeparator, naming);
}

std::string withSessionKeyNames(std::string_view text, KeyNaming naming) {
    if (naming == KeyNaming::symbols) {
        return std::string(text);
    }
    auto symbolAt = [&](std::size_t at) -> const ModifierSymbol* {
        for (const auto& entry : kModifierSymbols) {
            // Near the end substr() yields a shorter piece, which cannot equal a whole symbol, so
            // a cut symbol does not match. At the very end the piece is empty, which ends the run
            // loop below.
            if (text.substr(at, entry.symbol.size()) == entry.symbol) {
                return &entry;
            }
        }
        return nullptr;
    };
    std::string named;
    named.reserve(text.size() + 16);
    std::size_t at = 0;
    while (at < text.size()) {
        EventFlags run = 0;
        while (const ModifierSymbol* symbol = symbolAt(at)) {
            // Collecting flags drops repeats and the written order: "⌘⇧" comes out as
            // "Shift+Super", just as "⇧⌘" does.
            run |= symbol->flag;
            at += symbol->symbol.size();
        }
        if (run == 0) {
            // Copies a single byte. Other multi-byte characters pass through intact, one byte per
            // round.
            named += text[at++];
            continue;
        }
        named += modifiersText(run, naming);
        // "⌘Q" needs the joint to read "Super+Q", while "⌘," becomes "Super," and "⌘ Tab" keeps
        // its space. The cast is required because isalnum() is undefined for negative values.
        if (at < text.size() && std::isalnum(static_cast<unsigned char>(text[at]))) {
            named += '+';
        }
    }
    return named;
}

}  // namespace platform::events
