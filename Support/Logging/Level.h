#pragma once

#include <string_view>

namespace logging {

// Severity of a line, from the lowest to the highest. `none` exists only as a threshold: a
// destination whose threshold is `none` writes nothing, and no line is ever written at `none`.
enum class Level { verbose, debug, info, warning, error, severe, none };

// The level named by `text`: one of "verbose", "debug", "info", "warning", "error", "severe" or
// "none", compared exactly and case-sensitively. Any other text gives info, the level a program
// uses when its setting is absent or unreadable.
Level levelFromText(std::string_view text);

// The name of `level` as `levelFromText` reads it ("warning" for Level::warning).
std::string_view levelName(Level level);

// True when a line at `level` is written by a destination whose threshold is `threshold`.
constexpr bool passes(Level level, Level threshold) {
    return level != Level::none && threshold != Level::none && level >= threshold;
}

}  // namespace logging
