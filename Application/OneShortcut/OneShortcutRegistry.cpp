#include "Application/OneShortcut/OneShortcutRegistry.h"

#include <vector>

namespace velmar {

bool OneShortcutRegistry::registerHotkey(const hotkey::HotkeyModel& hotkeyModel, const Window& window) {
    if (window.windowID == 0) {
        // Every window whose number could not be read would share this one slot.
        return false;
    }
    // The window's old combination, and the same combination held by another window, are unbound
    // before the new binding: the framework keeps one action per combination, so unbinding after
    // would remove the new one.
    removeEntry(window.windowID);
    std::vector<WindowID> sameCombination;
    for (const auto& [windowID, entry] : windowEntries_) {
        if (entry.hotkeyModel.sameCombination(hotkeyModel)) {
            sameCombination.push_back(windowID);
        }
    }
    for (WindowID windowID : sameCombination) {
        removeEntry(windowID);
    }
    OneShortcutEntry entry{hotkeyModel, window};
    oneShortcutRegisterAction->registerEntry(entry);
    windowEntries_.insert_or_assign(window.windowID, std::move(entry));
    return true;
}

std::optional<OneShortcutEntry> OneShortcutRegistry::removeEntry(WindowID windowID) {
    auto found = windowEntries_.find(windowID);
    if (found == windowEntries_.end()) {
        return std::nullopt;
    }
    OneShortcutEntry entry = std::move(found->second);
    windowEntries_.erase(found);
    oneShortcutUnregisterAction->unregister(entry);
    return entry;
}

std::optional<OneShortcutEntry> OneShortcutRegistry::oneShortcutEntry(const Window& window) const {
    auto found = windowEntries_.find(window.windowID);
    if (found == windowEntries_.end()) {
        return std::nullopt;
    }
    return found->second;
}

}  // namespace velmar
