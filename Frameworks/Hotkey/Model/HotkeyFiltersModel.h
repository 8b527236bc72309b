#pragma once

#include <string_view>

namespace hotkey {

// Which restrictions one switcher view of a hotkey applies. In the "filters" parameter each true
// flag is listed by its name, "activeApplicationOnly" or "activeWorkspacesOnly".
struct HotkeyFiltersModel {
    bool activeApplicationOnly = false;
    bool activeWorkspacesOnly = false;

    bool operator==(const HotkeyFiltersModel&) const = default;
};

inline constexpr std::string_view activeApplicationOnlyFilterName = "activeApplicationOnly";
inline constexpr std::string_view activeWorkspacesOnlyFilterName = "activeWorkspacesOnly";

}  // namespace hotkey
