/*
 * Holds two shared collaborators behind a base whose only member is a virtual destructor, so code
 * with just the base pointer can own and destroy the object but has nothing to call on it.
 */
#pragma once

#include <memory>

#include "Application/Switcher/Hotkey/Mode/RegistersDefaultHotkeys.h"
#include "Application/Switcher/Hotkey/Mode/RegistersHotkeysForMode.h"
#include "Application/Tutorial/GetsApplicationMode.h"

namespace velmar {

// Carries the mode getter and the mode registrar; no behaviour.
class ModeDefaultHotkeyRegistrar final : public RegistersDefaultHotkeys {
public:
    // Inside each initializer's parentheses the name means the parameter, not the member it
    // shadows.
    ModeDefaultHotkeyRegistrar(std::shared_ptr<GetsApplicationMode> getsApplicationMode,
                               std::shared_ptr<RegistersHotkeysForMode> registersHotkeysForMode)
        : getsApplicationMode(std::move(getsApplicationMode)),
          registersHotkeysForMode(std::move(registersHotkeysForMode)) {}

    // Const, so the object cannot be assigned to after construction.
    const std::shared_ptr<GetsApplicationMode> getsApplicationMode;
    const std::shared_ptr<RegistersHotkeysForMode> registersHotkeysForMode;
};

}  // namespace velmar
