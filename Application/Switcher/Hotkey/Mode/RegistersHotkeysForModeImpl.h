/*
 * Groups the two per-mode registrars into one object that can be passed around as the mode
 * registrar; the choice between them is not made here, and both are held side by side.
 */
#pragma once

#include <memory>

#include "Application/Switcher/Hotkey/Mode/RegistersHotkeysForMode.h"
#include "Application/Switcher/Hotkey/Mode/RegistersHotkeysForModeAll.h"
#include "Application/Switcher/Hotkey/Mode/RegistersHotkeysForModeWindows.h"

namespace velmar {

// Carries the registrars of the two modes; no behaviour.
class RegistersHotkeysForModeImpl final : public RegistersHotkeysForMode {
public:
    // Takes the pointers by value and moves them in, sharing ownership with the caller.
    RegistersHotkeysForModeImpl(std::shared_ptr<RegistersHotkeysForModeAll> all,
                                std::shared_ptr<RegistersHotkeysForModeWindows> windows)
        : registersHotkeysForModeAll(std::move(all)), registersHotkeysForModeWindows(std::move(windows)) {}

    // Typed as the concrete class, since it has no common base with the windows registrar to be
    // held through.
    const std::shared_ptr<RegistersHotkeysForModeAll> registersHotkeysForModeAll;
    const std::shared_ptr<RegistersHotkeysForModeWindows> registersHotkeysForModeWindows;
};

}  // namespace velmar
