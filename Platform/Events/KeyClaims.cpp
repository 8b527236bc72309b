/*
 * Remembers which key combinations the process has claimed and whether it holds the keyboard, and
 * passes both requests on to the real desktop when backend::realDesktop() returns one. Without
 * one, a claim refuses nothing and taking the keyboard succeeds. Both records sit behind one
 * mutex, which is not held while the desktop is called.
 */
#include "Platform/Events/KeyClaims.h"

#include <algorithm>
#include <mutex>

#include "Platform/Backend/DesktopBackend.h"
#include "Platform/Events/KeyCodes.h"

namespace platform::events {
namespace {

std::mutex gMutex;
std::vector<KeyCombination> gClaimed;
bool gKeyboardTaken = false;

}  // namespace

std::string describe(const KeyCombination& combination) {
    std::string text;
    for (auto [flag, name] : {std::pair{maskControl, "Control"}, std::pair{maskAlternate, "Option"},
                              std::pair{maskShift, "Shift"}, std::pair{maskCommand, "Command"}}) {
        if ((combination.modifiers & flag) != 0) {
            text += std::string(name) + "-";
        }
    }
    std::string key = keyName(combination.keyCode);
    // A one-character name is a typed character, so "a" becomes "A"; longer names get only their
    // first letter raised, so "pageUp" becomes "PageUp".
    if (key.size() == 1) {
        std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return std::toupper(c); });
    } else if (!key.empty()) {
        key[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(key[0])));
    }
    return text + key;
}

std::vector<KeyCombination> claimKeys(const std::vector<KeyCombination>& combinations) {
    std::vector<KeyCombination> unique;
    for (KeyCombination combination : combinations) {
        // Masked before the comparison, so two entries that differ only in other bits count as one
        // duplicate.
        combination.modifiers &= maskModifiers;
        if (std::find(unique.begin(), unique.end(), combination) == unique.end()) {
            unique.push_back(combination);
        }
    }
    std::sort(unique.begin(), unique.end());
    {
        std::lock_guard lock(gMutex);
        // Keeps the whole request, including combinations the desktop then refuses.
        gClaimed = unique;
    }
    if (auto* real = backend::realDesktop()) {
        return real->claimKeys(unique);
    }
    return {};
}

bool takeKeyboard() {
    auto* real = backend::realDesktop();
    const bool taken = real == nullptr || real->takeKeyboard();
    std::lock_guard lock(gMutex);
    // A failed attempt must not clear a keyboard taken earlier; only releaseKeyboard() does that.
    gKeyboardTaken = gKeyboardTaken || taken;
    return taken;
}

void releaseKeyboard() {
    if (auto* real = backend::realDesktop()) {
        real->releaseKeyboard();
    }
    std::lock_guard lock(gMutex);
    gKeyboardTaken = false;
}

bool keyboardTaken() {
    std::lock_guard lock(gMutex);
    return gKeyboardTaken;
}

std::vector<KeyCombination> claimedKeys() {
    std::lock_guard lock(gMutex);
    return gClaimed;
}

}  // namespace platform::events
