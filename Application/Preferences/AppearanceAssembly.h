#pragma once

#include "Support/DI/Assembly.h"

namespace velmar {

// The appearance pane's assembly; it registers the pane's view controller once the pane exists.
class AppearanceAssembly final : public di::Assembly {
public:
    void assemble(di::Container& container) override { (void)container; }
};

}  // namespace velmar
