#pragma once

#include "Support/DI/Assembly.h"

namespace velmar {

// The About window's assembly; it registers the window's controller once that window exists.
class AboutAssembly final : public di::Assembly {
public:
    void assemble(di::Container& container) override { (void)container; }
};

}  // namespace velmar
