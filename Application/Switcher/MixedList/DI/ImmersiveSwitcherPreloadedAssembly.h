#pragma once

#include "Support/DI/Assembly.h"

namespace velmar {

// What every switcher of one opening action shares, in a container under the window-tracker
// container: the switcher window, its controller and the switcher view (one each, made in the load
// step), the close listener, the tracking-area subject, the search machinery with its one serial
// scheduler, the item retrieval and the item shower, and the pieces the view is built from.
// `CycleLifecycleManager` and `SwitchableEntitySearcher` resolve only through a switcher's own
// container, which supplies the lifecycle manager and the searcher.
class ImmersiveSwitcherPreloadedAssembly final : public di::Assembly {
public:
    // The names of the two schedulers registered here.
    static constexpr const char* imageLoaderSchedulerName = "imageLoaderScheduler";
    static constexpr const char* orlundFuzzySearcherSchedulerLabel = "MixedListSwitcher.orlundFuzzySearcher";

    void assemble(di::Container& container) override;
    void loaded(di::Resolver& resolver) override;
};

}  // namespace velmar
