#pragma once

#include <optional>
#include <string_view>

namespace velmar {

// The appearance of the switcher and the auxiliary windows. Stored as "light" or "dark".
enum class Theme { light, dark };

constexpr std::string_view name(Theme theme) {
    return theme == Theme::dark ? "dark" : "light";
}

}  // namespace velmar
