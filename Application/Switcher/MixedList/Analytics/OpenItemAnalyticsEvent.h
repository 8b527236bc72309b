#pragma once

#include <optional>
#include <string_view>

#include "Application/Switcher/MixedList/SwitcherType.h"
#include "Frameworks/Analytics/AnalyticsEvent.h"

namespace velmar {

// A chosen switcher entry was opened: "open_item_window", "open_item_application" or
// "open_item_tab", with "is_from_search", "control", "source" (when known) and the measurement
// "source_to_open_ms" (when the opening time is known).
class OpenItemAnalyticsEvent final : public analytics::AnalyticsEvent {
public:
    enum class ItemType { window, application, tab };
    // The user action that chose the entry.
    enum class Control { keyboardEnter, mouseDoubleClick, keyboardRelease, mouseClick };

    OpenItemAnalyticsEvent(ItemType itemType,
                           std::optional<SwitcherType> source,
                           bool isFromSearch,
                           std::optional<double> sourceToOpenDuration,
                           Control control)
        : itemType(itemType),
          source(source),
          isFromSearch(isFromSearch),
          sourceToOpenDuration(sourceToOpenDuration),
          control(control) {}

    analytics::AnalyticsEventsAttributes attributes() const override;

    ItemType itemType;
    std::optional<SwitcherType> source;
    bool isFromSearch;
    // Seconds.
    std::optional<double> sourceToOpenDuration;
    Control control;
};

// "keyboard_enter", "mouse_double_click", "keyboard_release", "mouse_click".
std::string_view text(OpenItemAnalyticsEvent::Control control);
// "keyboardEnter", ...: the case name, for log lines.
std::string_view caseName(OpenItemAnalyticsEvent::Control control);
// "cycle_previous", "cycle_next", "panel".
std::string_view analyticsText(const SwitcherType& switcherType);

}  // namespace velmar
