#pragma once

#include "Support/DI/Assembly.h"

namespace velmar {

// The post-onboarding window's assembly: the install services its screen uses (whether the
// application is installed, and the move into the Applications folder); it registers the window's
// controller once that window exists.
class PostOnboardingAssembly final : public di::Assembly {
public:
    void assemble(di::Container& container) override;
};

}  // namespace velmar
