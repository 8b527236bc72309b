#pragma once

#include "Support/DI/Assembly.h"

namespace preferences {

// The assembly of the Preferences framework, joined last into the program's root assembler.
//
// The framework's hotkey pane is never shown: the program's own preferences window holds its two
// hotkey recorders and wires them with the hotkey recorder view injector. Everything such a pane
// needs (the hotkey store, the key-code and modifier texts, the recorder and the injector) is
// already registered in the root container by the program's application assembly and the hotkey
// framework's assemblies. So this assembly registers nothing: because it is joined last, a
// registration of any of those services here would replace the program's own for the whole
// process. Its loaded step does nothing either; joining it never resolves or starts anything.
class ComHestovarVelmarPreferencesAssembly final : public di::Assembly {
public:
    ComHestovarVelmarPreferencesAssembly() = default;

    void assemble(di::Container& container) override;
    void loaded(di::Resolver& resolver) override;
};

}  // namespace preferences
