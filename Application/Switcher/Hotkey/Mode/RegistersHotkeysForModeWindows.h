#pragma once

#include <memory>

#include "Frameworks/Hotkey/Store/HotkeyStore.h"

namespace velmar {

// Carries the hotkey store; no behaviour.
class RegistersHotkeysForModeWindows {
public:
    explicit RegistersHotkeysForModeWindows(std::shared_ptr<hotkey::HotkeyStore> hotkeyStore)
        : hotkeyStore(std::move(hotkeyStore)) {}

    const std::shared_ptr<hotkey::HotkeyStore> hotkeyStore;
};

}  // namespace velmar
