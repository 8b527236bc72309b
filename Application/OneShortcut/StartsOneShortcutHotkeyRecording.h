/*
 * An interface for starting a recording for one window; an empty `currentEntry` says that the
 * caller has no existing shortcut to pass along.
 */
#pragma once

#include <optional>

#include "Application/OneShortcut/OneShortcutEntry.h"

namespace velmar {

class StartsOneShortcutHotkeyRecording {
public:
    virtual ~StartsOneShortcutHotkeyRecording() = default;

    virtual void startRecording(const Window& window,
                                const std::optional<OneShortcutEntry>& currentEntry) = 0;
};

}  // namespace velmar
