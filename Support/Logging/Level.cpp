/*
 * Turns level names into levels and back by searching one table, so both directions share the same
 * spellings.
 */
#include "Support/Logging/Level.h"

#include <array>
#include <utility>

namespace logging {

namespace {

// The count must match the entries: a spare element would pair the empty name with verbose, and
// empty text would no longer give info.
constexpr std::array<std::pair<std::string_view, Level>, 7> kNames{{
    {"verbose", Level::verbose},
    {"debug", Level::debug},
    {"info", Level::info},
    {"warning", Level::warning},
    {"error", Level::error},
    {"severe", Level::severe},
    {"none", Level::none},
}};

}  // namespace

Level levelFromText(std::string_view text) {
    for (const auto& [name, level] : kNames) {
        if (name == text) {
            return level;
        }
    }
    return Level::info;
}

std::string_view levelName(Level level) {
    for (const auto& [name, candidate] : kNames) {
        if (candidate == level) {
            return name;
        }
    }
    return "info";
}

}  // namespace logging
