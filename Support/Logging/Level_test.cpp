/*
 * Checks that level names convert exactly in both directions and that other text falls back to
 * info.
 */
#include "Support/Logging/Level.h"

#include <gtest/gtest.h>

#include <string>

namespace logging {
namespace {

TEST(Level, TextGivesItsLevelExactlyAndInfoOtherwise) {
    const struct {
        // A std::string, so that the last case keeps its null byte: all seven characters are
        // compared, and they differ from the five of "debug".
        std::string text;
        Level expected;
    } cases[] = {
        {"verbose", Level::verbose},
        {"debug", Level::debug},
        {"info", Level::info},
        {"warning", Level::warning},
        {"error", Level::error},
        {"severe", Level::severe},
        {"none", Level::none},
        // Exact and case-sensitive: anything else is info.
        {"Warning", Level::info},
        {"DEBUG", Level::info},
        {"None", Level::info},
        {"3", Level::info},
        {"", Level::info},
        {" debug", Level::info},
        {"debug ", Level::info},
        {"warn", Level::info},
        {"critical", Level::info},
        {std::string("debug\0x", 7), Level::info},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(levelFromText(c.text), c.expected) << "text \"" << c.text << "\"";
    }
}

TEST(Level, NameReadsBackAsTheSameLevel) {
    // A level added to the enum must be listed here by hand.
    for (const Level level : {Level::verbose, Level::debug, Level::info, Level::warning, Level::error,
                              Level::severe, Level::none}) {
        EXPECT_EQ(levelFromText(levelName(level)), level) << levelName(level);
    }
    // The round trip alone would pass with any distinct names, so two spellings are pinned here.
    EXPECT_EQ(levelName(Level::warning), "warning");
    EXPECT_EQ(levelName(Level::severe), "severe");
}

}  // namespace
}  // namespace logging
