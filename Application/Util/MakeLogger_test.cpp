// The program's logger: the threshold that "log.level" names, both destinations, appending across
// launches, and a log file path that is a symbolic link refused rather than followed.

#include "Application/Util/MakeLogger.h"

#include <gtest/gtest.h>

#include <ostream>

#include <filesystem>

#include "Support/Base/Testing/TemporaryFolder.h"
#include "Support/Logging/DestinationLogger.h"

namespace velmar {
namespace {

using logging::Level;

// One row of the table: what is stored under the key, with nullopt for nothing at all, and the
// level that must come out.
struct LevelCase {
    std::string name;
    std::optional<platform::Value> stored;
    Level expected;

    // GoogleTest finds this through argument-dependent lookup and prints the case name when a row
    // fails.
    friend void PrintTo(const LevelCase& c, std::ostream* os) { *os << c.name; }
};

// The standard defaults are shared by the whole process, so they are reset both before and after
// each case. Otherwise a level stored by one row could decide the result of the next.
class LogLevelTest : public ::testing::TestWithParam<LevelCase> {
protected:
    LogLevelTest() { platform::UserDefaults::resetStandardForTesting(std::nullopt); }
    ~LogLevelTest() override { platform::UserDefaults::resetStandardForTesting(std::nullopt); }
};

TEST_P(LogLevelTest, ReadsTheStoredTextExactly) {
    const auto& c = GetParam();
    if (c.stored) {
        platform::UserDefaults::standard().set(logLevelKey, *c.stored);
    }
    EXPECT_EQ(logLevelFromDefaults(), c.expected);
}

// The seven exact names each map to their own level, and the remaining rows must fall back to
// info. "Warning" shows that case matters; the number and the Boolean are rejected for their type,
// while the empty text is rejected as a name. The case names become part of the test names, so
// they must be unique and free of blanks.
INSTANTIATE_TEST_SUITE_P(
    Cases,
    LogLevelTest,
    ::testing::Values(LevelCase{"Absent", std::nullopt, Level::info},
                      LevelCase{"Verbose", platform::Value(std::string("verbose")), Level::verbose},
                      LevelCase{"Debug", platform::Value(std::string("debug")), Level::debug},
                      LevelCase{"Info", platform::Value(std::string("info")), Level::info},
                      LevelCase{"Warning", platform::Value(std::string("warning")), Level::warning},
                      LevelCase{"Error", platform::Value(std::string("error")), Level::error},
                      LevelCase{"Severe", platform::Value(std::string("severe")), Level::severe},
                      LevelCase{"None", platform::Value(std::string("none")), Level::none},
                      LevelCase{"Capitalised", platform::Value(std::string("Warning")), Level::info},
                      LevelCase{"Number", platform::Value(3), Level::info},
                      LevelCase{"Boolean", platform::Value(true), Level::info},
                      LevelCase{"Empty", platform::Value(std::string()), Level::info}),
    [](const auto& info) { return info.param.name; });

class MakeLoggerTest : public ::testing::Test {
protected:
    MakeLoggerTest() { platform::UserDefaults::resetStandardForTesting(std::nullopt); }
    ~MakeLoggerTest() override { platform::UserDefaults::resetStandardForTesting(std::nullopt); }

    std::string path() const { return (folder.path() / "Velmar.log").string(); }
    // Plays one launch: a fresh logger reads the level anew and writes one line at each of three
    // levels. The launch number in the text tells the lines of two launches apart in the shared
    // file.
    void logEachLevel(int launch) {
        auto logger = makeLogger(path());
        logger->debug("debug line " + std::to_string(launch), "launch()");
        logger->info("info line " + std::to_string(launch), "launch()");
        logger->error("error line " + std::to_string(launch), "launch()");
    }

    base::testing::TemporaryFolder folder;
};

TEST_F(MakeLoggerTest, TwoDestinationsInOrderAtTheStoredLevel) {
    // The cast is needed because identifier and destinations are read from the concrete type,
    // while makeLogger returns the interface.
    auto logger = std::dynamic_pointer_cast<logging::DestinationLogger>(makeLogger(path()));
    ASSERT_NE(logger, nullptr);
    EXPECT_EQ(logger->identifier(), "logger");
    auto destinations = logger->destinations();
    // An assertion rather than an expectation, since the indexing below would run out of range
    // with fewer entries.
    ASSERT_EQ(destinations.size(), 2u);
    EXPECT_EQ(destinations[0]->identifier(), "logger.systemDestination");
    EXPECT_EQ(destinations[1]->identifier(), "logger.fileDestination");
    // Nothing is stored in this test, so the threshold is the fallback.
    EXPECT_EQ(destinations[1]->threshold(), Level::info);

    // A run whose log file could not be kept logs to the system log alone.
    auto withoutFile = std::dynamic_pointer_cast<logging::DestinationLogger>(makeLogger(""));
    ASSERT_NE(withoutFile, nullptr);
    destinations = withoutFile->destinations();
    ASSERT_EQ(destinations.size(), 1u);
    EXPECT_EQ(destinations[0]->identifier(), "logger.systemDestination");
}

TEST_F(MakeLoggerTest, ALaterLaunchAppendsAndTheLevelIsReadWhenTheLoggerIsMade) {
    // The first launch runs at info, as nothing is stored yet, so its debug line must be missing
    // from the file. The level stored afterwards can only affect the second launch.
    logEachLevel(1);
    platform::UserDefaults::standard().set(logLevelKey, platform::Value(std::string("debug")));
    logEachLevel(2);
    auto contents = base::testing::readFile(path());
    EXPECT_EQ(contents.find("debug line 1"), std::string::npos);
    auto info1 = contents.find("info line 1");
    auto error1 = contents.find("error line 1");
    auto debug2 = contents.find("debug line 2");
    // A missing text gives npos, the largest possible position, so the positions mean something
    // only once each is known to be found.
    ASSERT_NE(info1, std::string::npos);
    ASSERT_NE(error1, std::string::npos);
    ASSERT_NE(debug2, std::string::npos);
    // The last line of launch 1 stands before the first line of launch 2, so the second logger
    // added to the file instead of starting it over.
    EXPECT_LT(error1, debug2);
}

TEST_F(MakeLoggerTest, NoneWritesNothing) {
    platform::UserDefaults::standard().set(logLevelKey, platform::Value(std::string("none")));
    logEachLevel(1);
    // Even the error line, the highest level logged here, is held back.
    EXPECT_EQ(base::testing::readFile(path()), "");
}

TEST_F(MakeLoggerTest, ALogPathThatIsASymbolicLinkIsNotFollowed) {
    auto victim = folder.path() / "victim";
    // The known text makes both kinds of damage visible: a line appended through the link and a
    // file emptied on opening.
    base::testing::writeFile(victim, "keep\n");
    std::filesystem::create_symlink(victim, path());
    logEachLevel(1);
    EXPECT_EQ(base::testing::readFile(victim), "keep\n");
}

}  // namespace
}  // namespace velmar
