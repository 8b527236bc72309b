#pragma once

#include "Support/DI/Assembly.h"

namespace velmar {

// The About window's container: one window controller and one view controller per container, the
// view model and its four retrievers, the privacy displayer, a libraries raiser over this container
// and the libraries window's opener. The theme and the feedback window come from the root.
class AboutAssembly final : public di::Assembly {
public:
    void assemble(di::Container& container) override;
};

}  // namespace velmar
