#pragma once

#include <memory>

#include "Application/Switcher/MixedList/DI/CycleHotkeyAssembly.h"
#include "Application/Switcher/MixedList/DI/HotkeyAssemblyFactory.h"

namespace velmar {

// Every switcher gets a CycleHotkeyAssembly with the pressed combination, unchanged.
class CycleHotkeyAssemblyFactory final : public HotkeyAssemblyFactory {
public:
    std::shared_ptr<di::Assembly> makeAssembly(hotkey::EventFlags flags, std::int64_t keycode) const override {
        return std::make_shared<CycleHotkeyAssembly>(flags, keycode);
    }
};

}  // namespace velmar
