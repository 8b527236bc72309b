#pragma once

#include "Support/DI/Assembly.h"

namespace velmar {

// The onboarding window's assembly. It registers the window's controller once the onboarding exists; until
// then opening it builds an empty container.
class OnboardingAssembly final : public di::Assembly {
public:
    void assemble(di::Container& container) override { (void)container; }
};

}  // namespace velmar
