#pragma once

#include "Support/DI/Assembly.h"

namespace velmar {

// The preferences window's assembly; it registers the window's controller once that window exists.
class PreferencesAssembly final : public di::Assembly {
public:
    void assemble(di::Container& container) override { (void)container; }
};

}  // namespace velmar
