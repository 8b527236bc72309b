// Runs the Velmar program as a person would, on bad input: each problem gets one message naming the
// file and what is wrong, a non-zero exit, and nothing stored is changed.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Main/InstanceLock.h"
#include "Platform/Foundation/SettingsReader.h"
#include "Support/Base/Testing/RunProgram.h"
#include "Support/Base/Testing/TemporaryFolder.h"

namespace {

namespace fs = std::filesystem;
using base::testing::ProgramOutcome;
using base::testing::readFile;
using base::testing::runProgram;
using base::testing::TemporaryFolder;
using base::testing::writeFile;
using ::testing::HasSubstr;
using ::testing::Not;

struct BadInput {
    const char* name;
    std::vector<std::string> arguments;  // "{folder}" stands for the test's folder
    int exitStatus;
    std::vector<const char*> message;  // parts of the one message printed
};

void PrintTo(const BadInput& c, std::ostream* os) {
    *os << c.name;
}

class VelmarCommandLineTest : public ::testing::TestWithParam<BadInput> {
protected:
    VelmarCommandLineTest() {
        writeFile(folder() / "scene.json",
                  R"({"applications": [{"name": "A", "windows": [{"title": "One"}]}]})");
        writeFile(folder() / "broken.json", R"({"applications": [{"name": "A", "windows": [)");
        writeFile(folder() / "wrong.json",
                  R"({"applications": [{"name": "A", "windows": [{"frame": [1, 2]}]}]})");
        writeFile(folder() / "script.jsonl", "{\"wait\": 0.5}\n");
        writeFile(folder() / "broken.jsonl", "{\"wait\": 0.5}\n{\"tap\": \"nokey\"}\n");
        writeFile(folder() / "picture.jsonl", "{\"wait\": 0.5}\n{\"picture\": \"../escape\"}\n");
        writeFile(folder() / "menu.jsonl", "{\"chooseMenuItem\": \"Quit Velmar\"}\n");
        writeFile(folder() / "defaults.json", "{\"log.level\": \"debug\",");
        writeFile(folder() / "list.json", "[1, 2]");
        writeFile(folder() / "a-file", "not a folder");
        fs::create_directory(folder() / "folder.jsonl");
        writeFile(folder() / "leaks.supp", "leak:libfontconfig.so\n");
    }

    fs::path folder() const { return temporary_.path(); }

    ProgramOutcome run(const std::vector<std::string>& arguments) const {
        return runProgram(
            VELMAR_EXECUTABLE, arguments, folder(),
            {"LSAN_OPTIONS=print_suppressions=0:suppressions=" + (folder() / "leaks.supp").string(),
             "HOME=" + folder().string(), "XDG_CONFIG_HOME=" + (folder() / "config").string()});
    }

private:
    TemporaryFolder temporary_;
};

TEST_P(VelmarCommandLineTest, SaysWhatIsWrongAndStoresNothing) {
    const auto& input = GetParam();
    std::vector<std::string> arguments = input.arguments;
    arguments.insert(arguments.end(), {"--home", "{folder}/home", "--log", "{folder}/velmar.log"});
    const std::string defaultsBefore = readFile(folder() / "defaults.json");
    auto outcome = run(arguments);
    EXPECT_EQ(outcome.exitStatus, input.exitStatus) << outcome.output;
    for (const char* part : input.message) {
        EXPECT_THAT(outcome.output, HasSubstr(part));
    }
    EXPECT_THAT(outcome.output, ::testing::Not(HasSubstr("terminate")));
    EXPECT_EQ(readFile(folder() / "defaults.json"), defaultsBefore);
    EXPECT_FALSE(fs::exists(folder() / "home" / ".config")) << "no setting was stored";
    EXPECT_FALSE(fs::exists(folder() / "config")) << "the user's own settings folder was not touched";
    EXPECT_FALSE(fs::exists(folder() / "escape.png"));
}

INSTANTIATE_TEST_SUITE_P(
    BadInputs,
    VelmarCommandLineTest,
    ::testing::Values(
        BadInput{"MissingScene", {"--scene", "{folder}/none.json"}, 1, {"none.json", "no such file"}},
        BadInput{"MalformedScene", {"--scene", "{folder}/broken.json"}, 1, {"broken.json", "not valid JSON"}},
        BadInput{"SceneOfWrongShape", {"--scene", "{folder}/wrong.json"}, 1, {"wrong.json", "frame"}},
        BadInput{"UnreadableScript",
                 {"--scene", "{folder}/scene.json", "--script", "{folder}/folder.jsonl"},
                 1,
                 {"folder.jsonl", "cannot be read"}},
        BadInput{"MissingScript",
                 {"--scene", "{folder}/scene.json", "--script", "{folder}/none.jsonl"},
                 1,
                 {"none.jsonl", "no such file"}},
        BadInput{"MalformedScriptLine",
                 {"--scene", "{folder}/scene.json", "--script", "{folder}/broken.jsonl"},
                 1,
                 {"broken.jsonl:2", "nokey"}},
        BadInput{"PictureNameLeavingTheFolder",
                 {"--scene", "{folder}/scene.json", "--script", "{folder}/picture.jsonl"},
                 1,
                 {"picture.jsonl:2", "letters, digits"}},
        BadInput{"DamagedDefaults",
                 {"--scene", "{folder}/scene.json", "--script", "{folder}/script.jsonl", "--defaults",
                  "{folder}/defaults.json"},
                 1,
                 {"defaults.json", "damaged", "not valid JSON"}},
        BadInput{"DefaultsNotAnObject",
                 {"--scene", "{folder}/scene.json", "--script", "{folder}/script.jsonl", "--defaults",
                  "{folder}/list.json"},
                 1,
                 {"list.json", "not a JSON object"}},
        BadInput{"PicturesFolderUnderAFile",
                 {"--scene", "{folder}/scene.json", "--script", "{folder}/script.jsonl", "--pictures",
                  "{folder}/a-file/pictures"},
                 1,
                 {"a-file/pictures", "cannot make the pictures folder"}},
        BadInput{"UnknownOption", {"--sceen", "x"}, 2, {"unknown option --sceen", "usage: Velmar"}},
        BadInput{"OptionWithoutValue", {"--scene"}, 2, {"--scene needs a value"}}),
    [](const ::testing::TestParamInfo<BadInput>& info) { return info.param.name; });

TEST_F(VelmarCommandLineTest, AStepThatCannotBeCarriedOutStopsTheSessionWithItsLine) {
    auto outcome = run({"--scene", "{folder}/scene.json", "--script", "{folder}/menu.jsonl", "--home",
                        "{folder}/home", "--log", "{folder}/velmar.log"});
    EXPECT_EQ(outcome.exitStatus, 1) << outcome.output;
    EXPECT_THAT(outcome.output, HasSubstr("menu.jsonl:1: the status menu is not open"));
}

TEST_F(VelmarCommandLineTest, TappingToTheTutorialsWindowWithoutATutorialStopsTheSession) {
    writeFile(folder() / "tutorial.jsonl", "{\"tapTabToTutorialTarget\": true}\n");
    writeFile(folder() / "wrong.jsonl", "{\"wait\": 0.1}\n{\"tapTabToTutorialTarget\": \"yes\"}\n");
    auto outcome = run({"--scene", "{folder}/scene.json", "--script", "{folder}/tutorial.jsonl", "--home",
                        "{folder}/home", "--log", "{folder}/velmar.log"});
    EXPECT_EQ(outcome.exitStatus, 1) << outcome.output;
    EXPECT_THAT(outcome.output, HasSubstr("tutorial.jsonl:1: no tutorial is open"));
    outcome = run({"--scene", "{folder}/scene.json", "--script", "{folder}/wrong.jsonl", "--home",
                   "{folder}/home", "--log", "{folder}/velmar.log"});
    EXPECT_EQ(outcome.exitStatus, 1) << outcome.output;
    EXPECT_THAT(outcome.output, HasSubstr("wrong.jsonl:2: \"tapTabToTutorialTarget\" takes true"));
}

TEST_F(VelmarCommandLineTest, AHomeWithDamagedSettingsIsLeftAsItIs) {
    const auto stored = folder() / "home" / ".config" / "velmar" / "defaults" / "com.hestovar.Velmar.json";
    writeFile(stored, "{\"NotFirstLaunch\": tru");
    auto outcome = run({"--scene", "{folder}/scene.json", "--script", "{folder}/script.jsonl", "--home",
                        "{folder}/home", "--log", "{folder}/velmar.log"});
    EXPECT_EQ(outcome.exitStatus, 1) << outcome.output;
    EXPECT_THAT(outcome.output, HasSubstr("com.hestovar.Velmar.json: the defaults file is damaged"));
    EXPECT_EQ(readFile(stored), "{\"NotFirstLaunch\": tru");
    EXPECT_EQ(std::distance(fs::directory_iterator(stored.parent_path()), fs::directory_iterator()), 1);
}

// A log that cannot be kept is a mistake on the command line, said at once: not a session that
// runs with no log while its summary names the file.
TEST_F(VelmarCommandLineTest, ALogThatCannotBeKeptIsAMistakeOnTheCommandLine) {
    ASSERT_EQ(::mkfifo((folder() / "fifo.log").c_str(), 0600), 0);
    fs::create_directory(folder() / "logs");
    fs::create_symlink(folder() / "target.log", folder() / "link.log");
    struct Case {
        std::string log;
        const char* reason;
    };
    const std::vector<Case> cases{
        {(folder() / "fifo.log").string(), "it is not a regular file"},
        {(folder() / "logs").string(), "it is a folder"},
        {"/dev/full", "it is not a regular file"},
        {(folder() / "missing" / "velmar.log").string(), "its folder"},
        {(folder() / "a-file" / "velmar.log").string(), "its folder"},
        {(folder() / "link.log").string(), "it is a symbolic link"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.log);
        auto outcome = run({"--scene", "{folder}/scene.json", "--script", "{folder}/script.jsonl", "--home",
                            "{folder}/home", "--log", c.log});
        EXPECT_EQ(outcome.exitStatus, 2) << outcome.output;
        EXPECT_THAT(outcome.output, HasSubstr("Velmar: --log " + c.log + ": " + c.reason));
        EXPECT_THAT(outcome.output, ::testing::Not(HasSubstr("Log: ")));
        EXPECT_FALSE(fs::exists(folder() / "home"));
    }
    EXPECT_FALSE(fs::exists(folder() / "target.log"));
}

// One Velmar per home: a second start on a home in use says so in one line, exits with 1 and
// touches none of the first one's settings; once the first is gone, however it ended, the home is free.
TEST_F(VelmarCommandLineTest, ASecondVelmarOnAHomeInUseSaysSoAndLeavesIt) {
    const auto lockFile = folder() / "home" / ".config" / "velmar" / "instance.lock";
    const std::vector<std::string> arguments{"--scene", "{folder}/scene.json", "--script", "{folder}/script.jsonl",
                                             "--home", "{folder}/home", "--log", "{folder}/velmar.log"};
    {
        std::string problem;
        auto first = velmar::InstanceLock::acquire(lockFile, problem);
        ASSERT_TRUE(first) << problem;
        auto outcome = run(arguments);
        EXPECT_EQ(outcome.exitStatus, 1) << outcome.output;
        EXPECT_EQ(outcome.output, "Velmar: Velmar is already running (process " + std::to_string(::getpid()) +
                                      ") with the settings of this home; its lock is " + lockFile.string() + "\n");
        EXPECT_FALSE(fs::exists(folder() / "home" / ".config" / "velmar" / "defaults"));
    }
    // A first Velmar that was killed leaves the lock behind it free.
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::string problem;
        auto held = velmar::InstanceLock::acquire(lockFile, problem);
        ::raise(SIGKILL);
        ::_exit(held ? 0 : 3);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    auto outcome = run(arguments);
    EXPECT_EQ(outcome.exitStatus, 0) << outcome.output;
    // Sessions with homes of their own run side by side.
    std::string problem;
    auto other = velmar::InstanceLock::acquire(folder() / "other" / ".config" / "velmar" / "instance.lock", problem);
    ASSERT_TRUE(other) << problem;
    EXPECT_EQ(run(arguments).exitStatus, 0);
}

// Settings the next start would refuse as too large are refused at the start that brings them.
TEST_F(VelmarCommandLineTest, DefaultsThatWouldMakeTheSettingsTooLargeAreRefused) {
    const auto stored = folder() / "home" / ".config" / "velmar" / "defaults" / "com.hestovar.Velmar.json";
    const std::string storedText = "{\"kept\": \"" + std::string(17 << 20, 'a') + "\"}";
    writeFile(stored, storedText);
    writeFile(folder() / "large.json", "{\"added\": \"" + std::string(17 << 20, 'b') + "\"}");
    auto outcome = run({"--scene", "{folder}/scene.json", "--script", "{folder}/script.jsonl", "--home",
                        "{folder}/home", "--log", "{folder}/velmar.log", "--defaults", "{folder}/large.json"});
    EXPECT_EQ(outcome.exitStatus, 1) << outcome.output.substr(0, 500);
    EXPECT_THAT(outcome.output, HasSubstr("large.json: the defaults file is too large"));
    EXPECT_TRUE(readFile(stored) == storedText) << "the stored settings are left as they are";
}

// A setting holding more items than a settings file may is refused by name at the start that
// brings it; one already in a stored file is left out and the rest of that file is used.
TEST_F(VelmarCommandLineTest, SettingsPastTheItemBoundAreRefusedByName) {
    std::string flat = "[0";
    for (std::size_t i = 1; i < platform::maximumSettingsItems; ++i) {
        flat += ",0";
    }
    flat += "]";
    writeFile(folder() / "flat.json", R"({"one": 1, "flat": )" + flat + "}");
    const std::vector<std::string> start{
        "--scene", "{folder}/scene.json", "--script", "{folder}/script.jsonl",
        "--home",  "{folder}/home",       "--log",    "{folder}/velmar.log"};
    auto withDefaults = start;
    withDefaults.insert(withDefaults.end(), {"--defaults", "{folder}/flat.json"});
    auto outcome = run(withDefaults);
    EXPECT_EQ(outcome.exitStatus, 1) << outcome.output.substr(0, 500);
    EXPECT_THAT(outcome.output,
                HasSubstr("flat.json: the defaults file holds too much: the setting \"flat\" holds "
                          "1000001 items, more than the 1000000 a settings file may hold"));

    const auto stored = folder() / "home" / ".config" / "velmar" / "defaults" / "com.hestovar.Velmar.json";
    writeFile(stored, R"({"log.level": "debug", "flat": )" + flat + "}");
    outcome = run(start);
    EXPECT_EQ(outcome.exitStatus, 0) << outcome.output.substr(0, 500);
    EXPECT_THAT(readFile(stored), Not(HasSubstr("flat"))) << "written again without it";
    EXPECT_THAT(readFile(stored), HasSubstr(R"("log.level":"debug")"));
}

// Settings that cannot be saved are said in the program's own log, once per kind, and in the summary.
TEST_F(VelmarCommandLineTest, SettingsThatCannotBeSavedAreSaidInTheLogAndTheSummary) {
    writeFile(folder() / "home" / ".config" / "velmar" / "defaults", "a file where the settings folder goes");
    writeFile(folder() / "settings.json", R"({"log.level": "debug", "one": 1, "two": 2})");
    auto outcome = run({"--scene", "{folder}/scene.json", "--script", "{folder}/script.jsonl", "--home",
                        "{folder}/home", "--log", "{folder}/velmar.log", "--defaults", "{folder}/settings.json"});
    EXPECT_EQ(outcome.exitStatus, 0) << outcome.output;
    EXPECT_THAT(outcome.output, HasSubstr("Settings could not be saved: Could not write preferences"));
    const std::string log = readFile(folder() / "velmar.log");
    const std::string line = "Settings could not be saved (Not a directory)";
    const auto first = log.find(line);
    ASSERT_NE(first, std::string::npos) << log;
    EXPECT_EQ(log.find(line, first + 1), std::string::npos) << "once";
}

TEST_F(VelmarCommandLineTest, HelpSaysHowToRunIt) {
    auto outcome = run({"--help"});
    EXPECT_EQ(outcome.exitStatus, 0);
    EXPECT_THAT(outcome.output, HasSubstr("usage: Velmar"));
    EXPECT_THAT(outcome.output, HasSubstr("--pictures DIR"));
}

}  // namespace
