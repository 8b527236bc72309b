#pragma once

#include <memory>

#include "Application/Switcher/MixedList/GetsInitialViewType.h"
#include "Application/Switcher/MixedList/InitialAction.h"
#include "Application/Switcher/MixedList/ItemFilter.h"
#include "Application/Switcher/MixedList/ItemType.h"
#include "Application/Switcher/MixedList/PreviewViewEnabledConfiguration.h"
#include "Application/Switcher/MixedList/SwitcherType.h"
#include "Support/DI/Assembly.h"

namespace velmar {

// The objects of one switcher, in a container of their own that the next press replaces: its view
// model, its searcher, its opener and, for a cycle, its lifecycle manager (container scope: one per
// switcher). Loading it links the shared close listener to the shared window controller and points
// the controller at this switcher's view model.
class MixedListSwitcherAssembly final : public di::Assembly {
public:
    MixedListSwitcherAssembly(ItemTypes searchTypes,
                              ItemFilters searchFilters,
                              ItemTypes rootTypes,
                              ItemFilters rootFilters,
                              ItemTypes drillDownTypes,
                              ItemFilters drillDownFilters,
                              SwitcherType switcherType,
                              InitialAction initialAction,
                              PreviewViewEnabledConfiguration previewViewEnabledConfiguration,
                              std::shared_ptr<const GetsInitialViewType> getsInitialViewType)
        : searchTypes(std::move(searchTypes)),
          searchFilters(std::move(searchFilters)),
          rootTypes(std::move(rootTypes)),
          rootFilters(std::move(rootFilters)),
          drillDownTypes(std::move(drillDownTypes)),
          drillDownFilters(std::move(drillDownFilters)),
          switcherType(switcherType),
          initialAction(initialAction),
          previewViewEnabledConfiguration(std::move(previewViewEnabledConfiguration)),
          getsInitialViewType(std::move(getsInitialViewType)) {}

    void assemble(di::Container& container) override;
    void loaded(di::Resolver& resolver) override;

    const ItemTypes searchTypes;
    const ItemFilters searchFilters;
    const ItemTypes rootTypes;
    const ItemFilters rootFilters;
    const ItemTypes drillDownTypes;
    const ItemFilters drillDownFilters;
    const SwitcherType switcherType;
    const InitialAction initialAction;
    const PreviewViewEnabledConfiguration previewViewEnabledConfiguration;
    const std::shared_ptr<const GetsInitialViewType> getsInitialViewType;
};

}  // namespace velmar
