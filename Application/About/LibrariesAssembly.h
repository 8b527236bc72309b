#pragma once

#include "Support/DI/Assembly.h"

namespace velmar {

// The libraries window's container: one window controller around a new window holding a new view
// controller, whose text comes from the bundle's list of libraries.
class LibrariesAssembly final : public di::Assembly {
public:
    void assemble(di::Container& container) override;
};

}  // namespace velmar
