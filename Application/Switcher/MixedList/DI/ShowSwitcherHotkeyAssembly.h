#pragma once

#include <memory>

#include "Application/Switcher/MixedList/DI/HotkeyAssemblyFactory.h"

namespace velmar {

// A per-press assembly that registers nothing.
class ShowSwitcherHotkeyAssembly final : public di::Assembly {
public:
    void assemble(di::Container&) override {}
};

class ShowSwitcherHotkeyAssemblyFactory final : public HotkeyAssemblyFactory {
public:
    std::shared_ptr<di::Assembly> makeAssembly(hotkey::EventFlags, std::int64_t) const override {
        return std::make_shared<ShowSwitcherHotkeyAssembly>();
    }
};

}  // namespace velmar
