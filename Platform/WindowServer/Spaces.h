#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Foundation/Value.h"
#include "Platform/WindowServer/WindowNumber.h"

// The window server's desktop spaces (private calls of the platform). A space is identified by an
// unsigned 64-bit number, a display by a text.
namespace platform::windowserver {

using ConnectionID = std::int32_t;
using SpaceID = std::uint64_t;

// Space masks of copySpacesForWindows.
using SpaceMask = std::uint32_t;
inline constexpr SpaceMask spaceIncludesCurrent = 1u << 0;  // spaces a display shows now
inline constexpr SpaceMask spaceIncludesOthers = 1u << 1;   // spaces no display shows
inline constexpr SpaceMask spaceIncludesUser = 1u << 2;     // user spaces (every space here)
inline constexpr SpaceMask spaceAll = 7;

// Keys of the display-spaces list.
namespace keys {
inline constexpr std::string_view displayIdentifier = "Display Identifier";
inline constexpr std::string_view spaces = "Spaces";
inline constexpr std::string_view currentSpace = "Current Space";
inline constexpr std::string_view managedSpaceID = "ManagedSpaceID";
inline constexpr std::string_view id64 = "id64";
inline constexpr std::string_view type = "type";
inline constexpr std::string_view uuid = "uuid";
inline constexpr std::string_view tileLayoutManager = "TileLayoutManager";
inline constexpr std::string_view layoutRect = "Layout Rect";
}  // namespace keys

// This process's connection to the window server; other connection numbers are refused.
ConnectionID defaultConnection();

// One dictionary per display: "Display Identifier" (text), "Spaces" (the display's spaces left
// to right, each with "ManagedSpaceID", "id64", "type" 0 for a desktop and 4 for a full-screen
// space, "uuid", and for full-screen spaces "TileLayoutManager" with the "Layout Rect" of the
// display in global display coordinates) and "Current Space" (the space shown now).
std::optional<Value> copyManagedDisplaySpaces(ConnectionID connection);

// The spaces that hold any of the windows, as a list of numbers in the order of the displays'
// space lists.
std::optional<Value> copySpacesForWindows(ConnectionID connection,
                                          SpaceMask mask,
                                          const std::vector<WindowNumber>& windows);

// The display that has this space; nothing for an unknown space.
std::optional<std::string> copyManagedDisplayForSpace(ConnectionID connection, SpaceID space);

// The space the display shows now; 0 for an unknown display.
SpaceID managedDisplayGetCurrentSpace(ConnectionID connection, std::string_view display);

}  // namespace platform::windowserver
