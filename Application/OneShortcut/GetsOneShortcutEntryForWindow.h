#pragma once

#include <optional>

#include "Application/OneShortcut/OneShortcutEntry.h"

namespace velmar {

class GetsOneShortcutEntryForWindow {
public:
    virtual ~GetsOneShortcutEntryForWindow() = default;

    // The entry stored under the window's number, or nothing.
    virtual std::optional<OneShortcutEntry> oneShortcutEntry(const Window& window) const = 0;
};

}  // namespace velmar
