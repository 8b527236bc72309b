#pragma once

#include <optional>

#include "Application/Switcher/MixedList/SwitcherType.h"
#include "Frameworks/Analytics/AnalyticsEvent.h"

namespace velmar {

// A switcher was left without a choice: "abandon_switcher", with "is_from_search" and "type" when
// known and the measurement "open_duration_ms" when the opening time is known.
class AbandonSwitcherAnalyticsEvent final : public analytics::AnalyticsEvent {
public:
    AbandonSwitcherAnalyticsEvent(std::optional<SwitcherType> switcherType,
                                  std::optional<bool> isFromSearch,
                                  std::optional<double> openDuration)
        : switcherType(switcherType), isFromSearch(isFromSearch), openDuration(openDuration) {}

    analytics::AnalyticsEventsAttributes attributes() const override;

    std::optional<SwitcherType> switcherType;
    std::optional<bool> isFromSearch;
    // Seconds.
    std::optional<double> openDuration;
};

}  // namespace velmar
