#pragma once

#include "Support/DI/Assembly.h"

namespace velmar::testing {

// The switcher's services as the program's window-tracker and root containers hold them, for tests
// that compose the whole switcher over WindowTrackingTestAssembly and the hotkey framework's
// assemblies: the shared subjects and flags, the hotkey action factories and mappers, the default
// hotkey registration and the configurator, the opening action (made for each resolution with the
// container it was resolved from as parent), the assembly factories, the appearance getters (fixed
// values a test may change), the image stores of the cells, the highlight subject, no desktop
// backgrounds, the active-application retriever, the tab update requests and the installed
// applications (none).
class SwitcherTestAssembly final : public di::Assembly {
public:
    void assemble(di::Container& container) override;
};

}  // namespace velmar::testing
