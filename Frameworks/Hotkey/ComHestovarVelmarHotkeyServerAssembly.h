#pragma once

#include "Support/DI/Assembly.h"

namespace hotkey {

// The server side of the Hotkey framework, joined into the program's root assembler right after
// the program's own root assembly. Registers, each once per container (container scope):
//   HotkeyEventChannel       the way from the event tap to the framework's thread
//   HotkeyStore              a UserDefaultsHotkeyStore on the standard user defaults
//   HotkeyActionRegistry     the bound combinations, also served as RegistersHotkeyActions
//   StoredHotkeyRegistry     the action factories by action name
//   EventTapHandler          what the event tap does with each key event
//   EventTapInstaller        a KeyboardEventTapInstaller
//   HotkeyStartRecordListener, EventReceiverStarter   start-up services
// Services log through the logging::Logger of the container, when it has one.
class ComHestovarVelmarHotkeyServerAssembly final : public di::Assembly {
public:
    ComHestovarVelmarHotkeyServerAssembly() = default;

    void assemble(di::Container& container) override;
};

}  // namespace hotkey
