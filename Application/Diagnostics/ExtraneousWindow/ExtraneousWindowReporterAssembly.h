#pragma once

#include "Support/DI/Assembly.h"

namespace velmar {

// The extraneous-window reporter's assembly; it registers the reporter's controller once it exists.
class ExtraneousWindowReporterAssembly final : public di::Assembly {
public:
    void assemble(di::Container& container) override { (void)container; }
};

}  // namespace velmar
