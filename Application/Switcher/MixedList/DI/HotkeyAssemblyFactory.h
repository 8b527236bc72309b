#pragma once

#include <cstdint>
#include <memory>

#include "Frameworks/Hotkey/Model/HotkeyModel.h"
#include "Support/DI/Assembly.h"

namespace velmar {

// Makes the small per-press assembly that carries the pressed combination into a new switcher.
class HotkeyAssemblyFactory {
public:
    virtual ~HotkeyAssemblyFactory() = default;

    virtual std::shared_ptr<di::Assembly> makeAssembly(hotkey::EventFlags flags, std::int64_t keycode) const = 0;
};

}  // namespace velmar
