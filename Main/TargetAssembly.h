#pragma once

#include "Support/DI/Assembly.h"

namespace platform {
class UserDefaults;
}

namespace velmar {

// The executable's own services, registered in the root container before the application's: the
// start-up initiator, the Wendrel and Lorvex event trackers with their composite, the Lorvex error
// tracker with its composite, the appcast updater with its checker, and the feedback displayer.
// The trackers and initiators that take a distribution channel get `distribution`.
class TargetAssembly final : public di::Assembly {
public:
    static constexpr const char* distribution = "ostrel";
    // The deployment's identifier at the usage-analytics service, the default of its setting.
    static constexpr const char* usageAnalyticsServiceIdentifier = "6f3a9c2e81d44b7fa0c5e9d2b3174a68";

    TargetAssembly() = default;

    void assemble(di::Container& container) override;
    void loaded(di::Resolver&) override {}

    // The defaults of the executable's settings (the usage-analytics service identifier); registered
    // in memory only, never written.
    static void registerDefaults(platform::UserDefaults& userDefaults);
};

}  // namespace velmar
