#pragma once

#include "Application/OneShortcut/OneShortcutEntry.h"

namespace velmar {

// Binds an entry's combination, in the hotkey framework, to raising the entry's window.
class OneShortcutRegisterAction {
public:
    virtual ~OneShortcutRegisterAction() = default;

    virtual void registerEntry(const OneShortcutEntry& entry) = 0;
};

}  // namespace velmar
