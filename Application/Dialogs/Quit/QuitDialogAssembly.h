#pragma once

#include "Support/DI/Assembly.h"

namespace velmar {

// The quit dialog's container: a new QuitDialogViewController for every resolution, made with the
// feedback displayer, the analytics tracker and the delayed terminator of the containers above.
class QuitDialogAssembly final : public di::Assembly {
public:
    void assemble(di::Container& container) override;
};

}  // namespace velmar
