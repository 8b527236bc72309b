#pragma once

#include "Application/OneShortcut/OneShortcutEntry.h"

namespace velmar {

// Unbinds an entry's combination in the hotkey framework.
class OneShortcutUnregisterAction {
public:
    virtual ~OneShortcutUnregisterAction() = default;

    virtual void unregister(const OneShortcutEntry& entry) = 0;
};

}  // namespace velmar
