#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>

#include "Application/OneShortcut/GetsOneShortcutEntryForWindow.h"
#include "Application/OneShortcut/OneShortcutEntry.h"
#include "Application/OneShortcut/OneShortcutRegisterAction.h"
#include "Application/OneShortcut/OneShortcutUnregisterAction.h"

namespace velmar {

// The per-window shortcuts, by window number, in memory only. Every entry has its combination
// bound in the hotkey framework; whoever takes an entry out unbinds it. Used on the main queue only.
//
// A combination raises one window: giving it to a second window moves it (the first window's entry
// is taken out), and giving a window a new combination unbinds its old one first, so no entry is
// left whose combination does not work and no combination stays bound that nothing can clear. A
// window whose number could not be read (0) gets no entry.
class OneShortcutRegistry final : public GetsOneShortcutEntryForWindow {
public:
    OneShortcutRegistry(std::shared_ptr<OneShortcutUnregisterAction> oneShortcutUnregisterAction,
                        std::shared_ptr<OneShortcutRegisterAction> oneShortcutRegisterAction)
        : oneShortcutUnregisterAction(std::move(oneShortcutUnregisterAction)),
          oneShortcutRegisterAction(std::move(oneShortcutRegisterAction)) {}

    // Binds the combination to the window and stores the entry; false (and nothing changed) for a
    // window without a number.
    bool registerHotkey(const hotkey::HotkeyModel& hotkeyModel, const Window& window);
    // Takes the entry of a window number out and unbinds it; the entry, or nothing when there was none.
    std::optional<OneShortcutEntry> removeEntry(WindowID windowID);

    std::optional<OneShortcutEntry> oneShortcutEntry(const Window& window) const override;

    const std::map<WindowID, OneShortcutEntry>& windowEntries() const { return windowEntries_; }

    const std::shared_ptr<OneShortcutUnregisterAction> oneShortcutUnregisterAction;
    const std::shared_ptr<OneShortcutRegisterAction> oneShortcutRegisterAction;

private:
    std::map<WindowID, OneShortcutEntry> windowEntries_;
};

}  // namespace velmar
