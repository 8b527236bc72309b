/*
 * Turns a press of a panel hotkey into an opening on the main thread, with timing lines around the
 * switch of threads.
 */
#include "Application/Switcher/Hotkey/ShowSwitcher/ShowSwitcherHotkeyAction.h"

#include <cstdio>

#include "Application/Switcher/Hotkey/RunOnMainThread.h"
#include "Support/Dispatch/Clock.h"

namespace velmar {

// Six decimals: 1.5 seconds gives "1.500000".
std::string timestampText() {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.6f", dispatch::wallClockSeconds());
    return buffer;
}

bool ShowSwitcherHotkeyAction::performAction(hotkey::EventFlags flags, std::int64_t keycode) {
    constexpr std::string_view function = "performAction(forHotkeyWithFlags:keycode:)";
    log->info([] { return "showSwitcherTimer performAction: " + timestampText(); }, function);
    // Capturing by reference works because the call returns only after the block has run. The gap
    // between the two logged times is the wait for the main thread.
    runOnMainThread([&] {
        log->info([] { return "showSwitcherTimer performActionAsyncBlock: " + timestampText(); }, function);
        showWindowSwitcherAction->performAction(
            flags, keycode, InitialAction::none, SwitcherType::panel(), searchTypes, searchFilters, rootTypes,
            rootFilters, drillDownTypes, drillDownFilters, previewViewEnabledConfiguration,
            std::make_shared<StaticGetsInitialViewType>(hotkey::SwitcherViewTypeName::panel));
    });
    return true;
}

}  // namespace velmar
