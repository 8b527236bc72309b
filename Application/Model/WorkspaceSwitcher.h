#pragma once

#include <optional>
#include <string_view>
#include <utility>

#include "Platform/Foundation/Value.h"
#include "Platform/Graphics/Geometry.h"
#include "Platform/WindowServer/Spaces.h"

namespace velmar {

// Switches a display to another desktop space the way a user does: Control with the left or right
// arrow, once per space to cross, with the mouse on the display. Made for one switch and dropped.
class WorkspaceSwitcher {
public:
    enum class Direction { Left = 0, Right = 1 };

    // Steps and direction from the `from` space to the `to` space of the display, counted in the
    // order of the display's spaces in `displaySpaces` (the window server's display-spaces list).
    // Nothing when the display or either space is not listed.
    std::optional<std::pair<int, Direction>> spacesDistance(std::string_view display,
                                                            platform::windowserver::SpaceID from,
                                                            platform::windowserver::SpaceID to,
                                                            const platform::Value& displaySpaces) const;

    // Where the mouse goes during the switch: the origin of the first tile layout's rectangle of the
    // display's spaces. Without one (a display with no full-screen space) the mouse stays where it
    // is: the rectangle starts at its current location.
    platform::Rect switchPoint(std::string_view display, const platform::Value& displaySpaces) const;

    // Posts the events of the switch and returns without waiting for them to take effect; each step's
    // mouse move back is posted 0.01 s later from the main queue.
    void switchSpace(Direction direction, int steps, platform::Point at) const;
};

}  // namespace velmar
