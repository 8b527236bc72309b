#pragma once

#include <cstdint>

#include "Application/Switcher/MixedList/DI/HotkeyAssemblyFactory.h"

namespace velmar {

// Registers the switcher's release listener (container scope), made with the pressed flags. Every
// switcher's container gets one; only a cycle switcher makes the listener.
class CycleHotkeyAssembly final : public di::Assembly {
public:
    CycleHotkeyAssembly(hotkey::EventFlags launchFlags, std::int64_t launchKeycode)
        : launchFlags(launchFlags), launchKeycode(launchKeycode) {}

    void assemble(di::Container& container) override;

    const hotkey::EventFlags launchFlags;
    const std::int64_t launchKeycode;
};

}  // namespace velmar
