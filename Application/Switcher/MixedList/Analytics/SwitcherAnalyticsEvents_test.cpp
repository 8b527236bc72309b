/*
 * Checks the exact names, keys and values that the two switcher events send. The open event is
 * tested through a table of inputs and expected attributes, the abandon event with nothing known
 * and then with everything known. Because the texts are compared literally, renaming a key or
 * value in the events makes these tests fail.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "Application/Switcher/MixedList/Analytics/AbandonSwitcherAnalyticsEvent.h"
#include "Application/Switcher/MixedList/Analytics/OpenItemAnalyticsEvent.h"

namespace velmar {
namespace {

using Attributes = analytics::AnalyticsEventsAttributes;
using Control = OpenItemAnalyticsEvent::Control;
using OpenedItemType = OpenItemAnalyticsEvent::ItemType;

TEST(SwitcherAnalyticsEvents, OpenItemEventsCarryTheirNameAttributesAndMeasurement) {
    struct Case {
        OpenItemAnalyticsEvent event;
        Attributes expected;
    };
    // Together the rows use each item type, each control, both cycle directions, the panel and a
    // missing source. Two rows leave out the duration and expect no measurement at all.
    const std::vector<Case> cases{
        {OpenItemAnalyticsEvent(OpenedItemType::window, SwitcherType::cycle(CycleDirection::previous), false,
                                1.5, Control::keyboardRelease),
         Attributes(
             "open_item_window",
             {{"is_from_search", "false"}, {"control", "keyboard_release"}, {"source", "cycle_previous"}},
             {{"source_to_open_ms", 1500.0}})},
        {OpenItemAnalyticsEvent(OpenedItemType::tab, SwitcherType::panel(), true, std::nullopt,
                                Control::keyboardEnter),
         Attributes("open_item_tab",
                    {{"is_from_search", "true"}, {"control", "keyboard_enter"}, {"source", "panel"}}, {})},
        {OpenItemAnalyticsEvent(OpenedItemType::application, std::nullopt, false, 0.0004,
                                Control::mouseDoubleClick),
         Attributes("open_item_application", {{"is_from_search", "false"}, {"control", "mouse_double_click"}},
                    {{"source_to_open_ms", 0.4}})},
        {OpenItemAnalyticsEvent(OpenedItemType::window, SwitcherType::cycle(CycleDirection::next), false,
                                std::nullopt, Control::mouseClick),
         Attributes("open_item_window",
                    {{"is_from_search", "false"}, {"control", "mouse_click"}, {"source", "cycle_next"}}, {})},
    };
    // Measurements are compared one by one, since the multiplication by 1000 may round: 0.0004
    // seconds need only be nearly equal to 0.4.
    for (const auto& c : cases) {
        const auto attributes = c.event.attributes();
        EXPECT_EQ(attributes.name, c.expected.name);
        EXPECT_EQ(attributes.customAttributes, c.expected.customAttributes) << c.expected.name;
        // The loop below looks up expected keys only, so the size check is what catches an extra
        // measurement.
        ASSERT_EQ(attributes.customMeasurements.size(), c.expected.customMeasurements.size()) << c.expected.name;
        for (const auto& [key, value] : c.expected.customMeasurements) {
            EXPECT_DOUBLE_EQ(attributes.customMeasurements.at(key), value) << key;
        }
    }
}

TEST(SwitcherAnalyticsEvents, AnAbandonEventNamesOnlyWhatIsKnown) {
    // With nothing known, the name must still be sent, with both maps empty.
    EXPECT_EQ(AbandonSwitcherAnalyticsEvent(std::nullopt, std::nullopt, std::nullopt).attributes(),
              Attributes("abandon_switcher", {}, {}));
    const auto full = AbandonSwitcherAnalyticsEvent(SwitcherType::panel(), true, 2.25).attributes();
    // The extra parentheses keep the commas of the braced list from splitting the macro's
    // arguments.
    EXPECT_EQ(full.customAttributes, (Attributes::CustomAttributes{{"is_from_search", "true"}, {"type", "panel"}}));
    EXPECT_DOUBLE_EQ(full.customMeasurements.at("open_duration_ms"), 2250.0);
}

}  // namespace
}  // namespace velmar
