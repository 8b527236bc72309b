#pragma once

#include "Support/DI/Assembly.h"

namespace hotkey {

// The client side of the Hotkey framework, joined into the program's root assembler right after
// the server assembly, whose services it uses. Registers, each once per container (container
// scope):
//   KeyCodeStringMapper
//   RegisterHotkeysFromStore                 a StoredHotkeyBinder
//   DispatchesHotkeyEnabledSnapshotEvents    a HotkeyEnabledSnapshotDispatcher (also by its type)
//   SetsHotkeyDefaultsRegistered, ShouldRegisterHotkeyDefaultsPredicate
//                                            one UserDefaultsHotkeyDefaultsRegistration
//   HotkeyStoreV2NeedsCreating               a HotkeyStoreCreationChecker
//   EventClientReceiverStarter, AllEventsDispatcher   start-up services
// The modifier text mapper, the hotkey recorder and the recorder view injector are made by the
// program's root assembly.
class ComHestovarVelmarHotkeyClientAssembly final : public di::Assembly {
public:
    ComHestovarVelmarHotkeyClientAssembly() = default;

    void assemble(di::Container& container) override;
};

}  // namespace hotkey
