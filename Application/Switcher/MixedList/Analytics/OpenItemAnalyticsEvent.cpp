/*
 * Turns an opened switcher entry into the name, text attributes and measurement that analytics
 * receives. The attributes method picks the event name from the item type and takes its texts from
 * the helpers above it. One of these, analyticsText, also serves the abandon event, so a changed
 * text there changes both events.
 */
#include "Application/Switcher/MixedList/Analytics/OpenItemAnalyticsEvent.h"

#include <string>

namespace velmar {

std::string_view text(OpenItemAnalyticsEvent::Control control) {
    switch (control) {
        case OpenItemAnalyticsEvent::Control::keyboardEnter:
            return "keyboard_enter";
        case OpenItemAnalyticsEvent::Control::mouseDoubleClick:
            return "mouse_double_click";
        case OpenItemAnalyticsEvent::Control::keyboardRelease:
            return "keyboard_release";
        case OpenItemAnalyticsEvent::Control::mouseClick:
            return "mouse_click";
    }
    // Reached only for a value outside the enumerators. Without a default case, compilers can warn
    // when a new enumerator is not handled.
    return "";
}

std::string_view caseName(OpenItemAnalyticsEvent::Control control) {
    switch (control) {
        case OpenItemAnalyticsEvent::Control::keyboardEnter:
            return "keyboardEnter";
        case OpenItemAnalyticsEvent::Control::mouseDoubleClick:
            return "mouseDoubleClick";
        case OpenItemAnalyticsEvent::Control::keyboardRelease:
            return "keyboardRelease";
        case OpenItemAnalyticsEvent::Control::mouseClick:
            return "mouseClick";
    }
    return "";
}

std::string_view analyticsText(const SwitcherType& switcherType) {
    if (switcherType.isPanel()) {
        return "panel";
    }
    // The direction is dereferenced only here, after the panel, which has no cycle direction to
    // report, has returned.
    return *switcherType.direction() == CycleDirection::next ? "cycle_next" : "cycle_previous";
}

analytics::AnalyticsEventsAttributes OpenItemAnalyticsEvent::attributes() const {
    // Stays empty if no case below matches, so a new item type needs its own case.
    std::string name;
    switch (itemType) {
        case ItemType::window:
            name = "open_item_window";
            break;
        case ItemType::application:
            name = "open_item_application";
            break;
        case ItemType::tab:
            name = "open_item_tab";
            break;
    }
    analytics::AnalyticsEventsAttributes::CustomAttributes customAttributes{
        {"is_from_search", isFromSearch ? "true" : "false"},
        {"control", std::string(text(control))},
    };
    // An unknown source leaves the key out instead of sending an empty text.
    if (source) {
        customAttributes.emplace("source", std::string(analyticsText(*source)));
    }
    analytics::AnalyticsEventsAttributes::CustomMeasurements customMeasurements;
    if (sourceToOpenDuration) {
        // Converts seconds to milliseconds: 1.5 is sent as 1500.
        customMeasurements.emplace("source_to_open_ms", *sourceToOpenDuration * 1000.0);
    }
    return analytics::AnalyticsEventsAttributes(std::move(name), std::move(customAttributes),
                                                std::move(customMeasurements));
}

}  // namespace velmar
