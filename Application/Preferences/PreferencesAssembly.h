#pragma once

#include "Support/DI/Assembly.h"

namespace velmar {

// The preferences window's container: one window controller (made with its view controller and
// the theme, then loaded), and the opener that carries it. Everything else comes from the root.
class PreferencesAssembly final : public di::Assembly {
public:
    void assemble(di::Container& container) override;
};

}  // namespace velmar
