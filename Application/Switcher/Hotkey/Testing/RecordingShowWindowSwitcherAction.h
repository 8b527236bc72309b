/*
 * Stands in for the real switcher opener in tests. Each call is copied into a list that the test
 * reads afterwards, and an optional hook then lets the test react while the opening is still in
 * progress.
 */
#pragma once

#include <memory>
#include <vector>

#include "Application/Switcher/Hotkey/ShowWindowSwitcherAction.h"
#include "Support/Dispatch/Queue.h"

namespace velmar::testing {

// Keeps every opening it is asked for, and whether it ran on the main thread.
class RecordingShowWindowSwitcherAction final : public ShowWindowSwitcherAction {
public:
    // The order of the fields is the order in which performAction fills them by position; moving
    // one means changing both places.
    struct Call {
        hotkey::EventFlags flags = 0;
        std::int64_t keycode = 0;
        InitialAction initialAction = InitialAction::none;
        SwitcherType switcherType = SwitcherType::panel();
        ItemTypes searchTypes;
        ItemFilters searchFilters;
        ItemTypes rootTypes;
        ItemFilters rootFilters;
        ItemTypes drillDownTypes;
        ItemFilters drillDownFilters;
        PreviewViewEnabledConfiguration previewViewEnabledConfiguration;
        hotkey::SwitcherViewTypeName initialViewType = hotkey::SwitcherViewTypeName::panel;
        bool onMainThread = false;
    };

    void performAction(hotkey::EventFlags flags,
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
                       std::shared_ptr<const GetsInitialViewType> getsInitialViewType) override {
        // The view type is asked for at once and stored as a value, so getsInitialViewType must
        // not be null. The thread check describes the thread that made this call.
        calls.push_back(Call{flags, keycode, initialAction, switcherType, searchTypes, searchFilters, rootTypes,
                             rootFilters, drillDownTypes, drillDownFilters, previewViewEnabledConfiguration,
                             getsInitialViewType->initialViewType(), dispatch::isMainThread()});
        // Runs after the push, so the hook already finds its own call at the end of calls. Calling
        // an empty std::function would throw, hence the test.
        if (onOpen) {
            onOpen();
        }
    }

    std::vector<Call> calls;
    std::function<void()> onOpen;
};

}  // namespace velmar::testing
