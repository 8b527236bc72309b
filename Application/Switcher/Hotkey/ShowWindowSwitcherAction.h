/*
 * Defines the interface between a pressed hotkey and the switcher it opens, so that the actions do
 * not depend on how a switcher is built. One call carries the pressed combination, the contents of
 * three views and the view to start in.
 */
#pragma once

#include <cstdint>
#include <memory>

#include "Application/Switcher/MixedList/GetsInitialViewType.h"
#include "Application/Switcher/MixedList/InitialAction.h"
#include "Application/Switcher/MixedList/ItemFilter.h"
#include "Application/Switcher/MixedList/ItemType.h"
#include "Application/Switcher/MixedList/PreviewViewEnabledConfiguration.h"
#include "Application/Switcher/MixedList/SwitcherType.h"
#include "Frameworks/Hotkey/Model/HotkeyModel.h"

namespace velmar {

// The one operation through which the hotkey actions open a switcher. Called on the main thread.
class ShowWindowSwitcherAction {
public:
    virtual ~ShowWindowSwitcherAction() = default;

    // The types and filters come in pairs: search, root, drill-down. The references are lent for
    // the call only, so an implementation that needs the sets later has to copy them.
    virtual void performAction(hotkey::EventFlags flags,
                               std::int64_t keycode,
                               InitialAction initialAction,
                               SwitcherType switcherType,
                               const ItemTypes& searchTypes,
                               const ItemFilters& searchFilters,
                               const ItemTypes& rootTypes,
                               const ItemFilters& rootFilters,
                               const ItemTypes& drillDownTypes,
                               const ItemFilters& drillDownFilters,
                               const PreviewViewEnabledConfiguration& previewViewEnabledConfiguration,
                               std::shared_ptr<const GetsInitialViewType> getsInitialViewType) = 0;
};

}  // namespace velmar
