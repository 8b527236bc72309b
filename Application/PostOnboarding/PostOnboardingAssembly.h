#pragma once

#include "Support/DI/Assembly.h"

namespace velmar {

// The post-onboarding window's assembly: its window and view controllers, its model and the install
// services its page uses. The logger, start at login and the analytics tracker come from the parents.
class PostOnboardingAssembly final : public di::Assembly {
public:
    void assemble(di::Container& container) override;
};

}  // namespace velmar
