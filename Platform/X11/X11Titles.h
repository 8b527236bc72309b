#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform::x11 {

// The most bytes of a title read from the server: a row shows far fewer, and a client may set
// megabytes.
inline constexpr std::size_t maxTitleBytes = 4096;

// A window's title as the switcher shows it, from the bytes of its title property: UTF-8, or
// Latin-1 when `latin1` (a WM_NAME of type STRING). One line: every run of control characters
// (line breaks, tabs) becomes one space, and none lead or trail. An incomplete character at the
// end (where the read stopped) is left out.
std::string titleText(std::string_view bytes, bool latin1);

}  // namespace platform::x11
