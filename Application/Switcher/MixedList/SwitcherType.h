#pragma once

#include <optional>

#include "Application/Switcher/MixedList/CycleDirection.h"

namespace velmar {

// How a switcher was opened: by a cycle hotkey (living while its modifier is held) with a direction,
// or by the panel hotkey (open until an entry is chosen or it is dismissed).
class SwitcherType {
public:
    static SwitcherType cycle(CycleDirection direction) { return SwitcherType(direction); }
    static SwitcherType panel() { return SwitcherType(std::nullopt); }

    bool isCycle() const { return direction_.has_value(); }
    bool isPanel() const { return !direction_.has_value(); }
    // The cycle's direction; nothing for a panel.
    const std::optional<CycleDirection>& direction() const { return direction_; }

    bool operator==(const SwitcherType&) const = default;

private:
    explicit SwitcherType(std::optional<CycleDirection> direction) : direction_(direction) {}

    std::optional<CycleDirection> direction_;
};

}  // namespace velmar
