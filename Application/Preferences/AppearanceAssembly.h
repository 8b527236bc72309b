#pragma once

#include "Support/DI/Assembly.h"

namespace velmar {

// The appearance pane's container: a new AppearanceViewController for every resolution, made with
// the eight appearance settings' getters and setters of the containers above.
class AppearanceAssembly final : public di::Assembly {
public:
    void assemble(di::Container& container) override;
};

}  // namespace velmar
