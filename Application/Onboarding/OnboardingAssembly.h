#pragma once

#include "Support/DI/Assembly.h"

namespace velmar {

// The onboarding window's assembly: its pages, header, mover, result listener and the permission
// poll (every second, on a background queue of its own). The window-tracker starter, the analytics
// tracker and the accessibility settings opener come from the root container.
class OnboardingAssembly final : public di::Assembly {
public:
    static constexpr const char* timedPermissionCheckerSchedulerName = "timedPermissionCheckerScheduler";
    static constexpr double permissionCheckInterval = 1.0;

    void assemble(di::Container& container) override;
};

}  // namespace velmar
