/*
 * Checks which lines a logger writes and when it builds their text, by logging through the
 * operations of Logger and reading back what RecordingLogger kept. A counter inside the message
 * function shows whether the text was built, which the kept lines alone could not tell. NullLogger
 * keeps nothing, so for it the counter is the whole test.
 */
#include "Support/Logging/Logger.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "Support/Logging/NullLogger.h"
#include "Support/Logging/Testing/RecordingLogger.h"

namespace logging {
namespace {

constexpr std::array<Level, 6> kLevelsInOrder{Level::verbose, Level::debug, Level::info,
                                              Level::warning, Level::error, Level::severe};

// Logs one line at `level` through the operation of that level, counting message builds.
void logAt(Logger& log, Level level, int& builds) {
    // Captures the counter by reference, so a build is counted in the caller's variable however
    // the function is passed on.
    auto message = [&builds] {
        ++builds;
        return std::string("built");
    };
    // There is no default case: a level added without a case here would log nothing, and the table
    // test would then find no line.
    switch (level) {
        case Level::verbose:
            log.verbose(message, "f()");
            break;
        case Level::debug:
            log.debug(message, "f()");
            break;
        case Level::info:
            log.info(message, "f()");
            break;
        case Level::warning:
            log.warning(message, "f()");
            break;
        case Level::error:
            log.error(message, "f()");
            break;
        case Level::severe:
            log.severe(message, "f()");
            break;
        case Level::none:
            log.log(Level::none, message, "f()");
            break;
    }
}

// The position in a string is the index in kLevelsInOrder. With threshold warning, "000111" has
// '0' at index 2, so an info line must leave both the counter and the log at 0; index 3 is '1', so
// a warning line must give one build and one entry.
TEST(Logger, MessageIsBuiltOnlyWhenItsLevelPassesTheThreshold) {
    // For each threshold, which of verbose, debug, info, warning, error, severe are written.
    const struct {
        Level threshold;
        const char* written;
    } cases[] = {
        {Level::verbose, "111111"}, {Level::debug, "011111"}, {Level::info, "001111"},
        {Level::warning, "000111"}, {Level::error, "000011"}, {Level::severe, "000001"},
        {Level::none, "000000"},
    };
    for (const auto& c : cases) {
        for (std::size_t i = 0; i < kLevelsInOrder.size(); ++i) {
            // A fresh logger and counter for each pair keep the expected numbers at 0 or 1.
            RecordingLogger log(c.threshold);
            int builds = 0;
            logAt(log, kLevelsInOrder[i], builds);
            const bool written = c.written[i] == '1';
            SCOPED_TRACE(std::string("threshold ") + std::string(levelName(c.threshold)) + ", line " +
                         std::string(levelName(kLevelsInOrder[i])));
            EXPECT_EQ(builds, written ? 1 : 0);
            // Asserted rather than expected, because the checks below read entry 0, which does not
            // exist when nothing was written.
            ASSERT_EQ(log.count(), written ? 1u : 0u);
            if (written) {
                EXPECT_EQ(log.entries()[0].level, kLevelsInOrder[i]);
                EXPECT_EQ(log.entries()[0].message, "built");
            }
        }
    }
}

// The threshold lets all six real levels through, so the silence comes from Level::none itself.
// Both forms of log() are tried, the one taking a function and the one taking plain text.
TEST(Logger, NoLineIsEverWrittenAtNone) {
    RecordingLogger log(Level::verbose);
    int builds = 0;
    logAt(log, Level::none, builds);
    log.log(Level::none, "plain", "f()");
    EXPECT_EQ(builds, 0);
    EXPECT_EQ(log.count(), 0u);
}

TEST(Logger, CarriesTheCallersFunctionFileAndLine) {
    RecordingLogger log;
    // The debug call must stay directly below this line and the info call directly below that one:
    // the expected numbers are counted from here.
    const auto line = __LINE__ + 1;
    log.debug([] { return "Skipped adding window because windowID is 0. window=w"; }, "add(element:)");
    log.info("Tracking started.", "start()");

    const auto entries = log.entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].level, Level::debug);
    EXPECT_EQ(entries[0].function, "add(element:)");
    EXPECT_EQ(entries[0].message, "Skipped adding window because windowID is 0. window=w");
    // Only the end is compared, since the folders in front depend on how the compiler was given
    // the file.
    EXPECT_TRUE(entries[0].file.ends_with("Logger_test.cpp")) << entries[0].file;
    EXPECT_EQ(entries[0].line, line);
    EXPECT_EQ(entries[1].level, Level::info);
    EXPECT_EQ(entries[1].function, "start()");
    EXPECT_EQ(entries[1].message, "Tracking started.");
    EXPECT_EQ(entries[1].line, line + 1);
}

// The function returning a reference and the one returning a temporary string take different paths
// through `decltype(auto)` in log(): the first is not copied, the second lives until write()
// returns.
TEST(Logger, AcceptsMessageFunctionsOfEveryTextType) {
    RecordingLogger log;
    const std::string owned = "owned";
    log.info([] { return std::string("string"); }, "a()");
    log.info([] { return "literal"; }, "b()");
    log.info([&]() -> const std::string& { return owned; }, "c()");
    log.info([] { return std::string_view("view"); }, "d()");
    EXPECT_EQ(log.messages(), (std::vector<std::string>{"string", "literal", "owned", "view"}));
}

TEST(Logger, ThresholdChangeAppliesToTheNextLine) {
    RecordingLogger log(Level::error);
    log.warning("dropped", "f()");
    log.setThreshold(Level::warning);
    log.warning("kept", "f()");
    // The first warning came while the threshold was error, and raising no threshold later brings
    // it back: only "kept" is there.
    EXPECT_EQ(log.messages(Level::warning), std::vector<std::string>{"kept"});
    EXPECT_TRUE(log.contains(Level::warning, "kep"));
    EXPECT_FALSE(log.contains(Level::error, "kept"));
}

TEST(NullLogger, BuildsNothing) {
    NullLogger log;
    int builds = 0;
    for (const Level level : kLevelsInOrder) {
        logAt(log, level, builds);
    }
    EXPECT_EQ(builds, 0);
}

}  // namespace
}  // namespace logging
