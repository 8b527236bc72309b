// Runs the Velmar program as a person would, on bad input: each problem gets one message naming the
// file and what is wrong, a non-zero exit, and nothing stored is changed.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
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
        EXPECT_EQ(outcome.output, "Velmar: already running (process " + std::to_string(::getpid()) +
                                      ") with the settings of this home; its lock is " + lockFile.string() +
                                      "\n");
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

// Settings that cannot be saved are said in the program's own log, once per kind, and in the summary,
// and the session fails.
TEST_F(VelmarCommandLineTest, SettingsThatCannotBeSavedAreSaidInTheLogAndTheSummary) {
    writeFile(folder() / "home" / ".config" / "velmar" / "defaults", "a file where the settings folder goes");
    writeFile(folder() / "settings.json", R"({"log.level": "debug", "one": 1, "two": 2})");
    auto outcome = run({"--scene", "{folder}/scene.json", "--script", "{folder}/script.jsonl", "--home",
                        "{folder}/home", "--log", "{folder}/velmar.log", "--defaults", "{folder}/settings.json"});
    // A script that runs Velmar learns of it from the exit status too.
    EXPECT_EQ(outcome.exitStatus, 1) << outcome.output;
    EXPECT_THAT(outcome.output,
                HasSubstr("Velmar: the settings the session changed could not all be stored"));
    EXPECT_THAT(outcome.output, HasSubstr("Settings could not be saved: Could not write preferences"));
    const std::string log = readFile(folder() / "velmar.log");
    const std::string line = "Settings could not be saved (Not a directory)";
    const auto first = log.find(line);
    ASSERT_NE(first, std::string::npos) << log;
    EXPECT_EQ(log.find(line, first + 1), std::string::npos) << "once";
}

// A wait is played to its end whatever its length, not rounded to the session's frames of a
// twentieth of a second: each is followed by a step of Velmar's, so each ends a part of the script.
TEST_F(VelmarCommandLineTest, AWaitOfAnyLengthIsPlayedToItsEnd) {
    std::string script;
    for (const char* wait : {"0.02", "0.07", "0.075", "0.12", "1.01"}) {
        script += std::string("{\"wait\": ") + wait + "}\n{\"clickStatusItem\": true}\n";
    }
    writeFile(folder() / "waits.jsonl", script);
    auto outcome = run({"--scene", "{folder}/scene.json", "--script", "{folder}/waits.jsonl", "--home",
                        "{folder}/home", "--log", "{folder}/velmar.log"});
    EXPECT_EQ(outcome.exitStatus, 0) << outcome.output;
    EXPECT_THAT(outcome.output, HasSubstr(": 10 steps."));
}

// A log put on an input of the run, or among the files Velmar keeps in its home, would damage what
// the next run reads: it is a mistake on the command line, however the path is spelled.
TEST_F(VelmarCommandLineTest, ALogOnAnInputOrAmongTheHomesFilesIsAMistakeOnTheCommandLine) {
    writeFile(folder() / "settings.json", R"({"one": 1})");
    writeFile(folder() / "rotated.1.json", readFile(folder() / "scene.json"));
    fs::create_directory(folder() / "logs");
    fs::create_directory_symlink(folder(), folder() / "alias");
    // A home a session has used, with what it keeps.
    auto first = run({"--scene", "{folder}/scene.json", "--script", "{folder}/script.jsonl", "--home",
                      "{folder}/home", "--log", "{folder}/velmar.log"});
    ASSERT_EQ(first.exitStatus, 0) << first.output;
    const fs::path settings =
        folder() / "home" / ".config" / "velmar" / "defaults" / "com.hestovar.Velmar.json";
    ASSERT_TRUE(fs::exists(settings));
    struct Case {
        std::string scene;
        std::string log;
        const char* reason;
    };
    const std::vector<Case> cases{
        {"scene.json", "{folder}/scene.json", "it is the scene"},
        {"scene.json", "{folder}/logs/../script.jsonl", "it is the session script"},
        {"scene.json", "{folder}/alias/settings.json", "it is the defaults file"},
        {"rotated.1.json", "{folder}/rotated.json", "rotating it would replace the scene"},
        {"scene.json", settings.string(), "it is among the files Velmar keeps in"},
        {"scene.json", "{folder}/alias/home/.config/velmar/new.log", "it is among the files Velmar keeps in"},
        {"scene.json", "{folder}/home/.local/../.config/velmar/defaults/new.log", "it is among the files"},
    };
    std::map<fs::path, std::string> before;
    for (const auto& entry : fs::recursive_directory_iterator(folder() / "home")) {
        if (entry.is_regular_file()) {
            before[entry.path()] = readFile(entry.path());
        }
    }
    for (const auto& name : {"scene.json", "script.jsonl", "settings.json", "rotated.1.json"}) {
        before[folder() / name] = readFile(folder() / name);
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.log);
        auto outcome =
            run({"--scene", "{folder}/" + c.scene, "--script", "{folder}/script.jsonl", "--defaults",
                 "{folder}/settings.json", "--home", "{folder}/home", "--log", c.log});
        EXPECT_EQ(outcome.exitStatus, 2) << outcome.output;
        std::string log = c.log;
        if (log.rfind("{folder}", 0) == 0) {
            log.replace(0, 8, folder().string());
        }
        EXPECT_THAT(outcome.output, HasSubstr("Velmar: --log " + log + ": " + c.reason));
        EXPECT_THAT(outcome.output, ::testing::Not(HasSubstr("Log: ")));
    }
    for (const auto& [path, contents] : before) {
        EXPECT_TRUE(readFile(path) == contents) << path << " was changed";
    }
    EXPECT_FALSE(fs::exists(folder() / "home" / ".config" / "velmar" / "new.log"));
    EXPECT_FALSE(fs::exists(folder() / "home" / ".config" / "velmar" / "defaults" / "new.log"));
}

// With no log named, the session's log is its home's own: Velmar.log in the home given, or in the
// new home; one planted there that cannot be kept is said as a log named would be.
TEST_F(VelmarCommandLineTest, TheDefaultLogIsInTheSessionsHome) {
    auto outcome = run(
        {"--scene", "{folder}/scene.json", "--script", "{folder}/script.jsonl", "--home", "{folder}/home"});
    EXPECT_EQ(outcome.exitStatus, 0) << outcome.output;
    EXPECT_THAT(outcome.output, HasSubstr("Log: " + (folder() / "home" / "Velmar.log").string() + "\n"));
    EXPECT_THAT(readFile(folder() / "home" / "Velmar.log"), HasSubstr("Bound stored hotkeys"));

    fs::create_directory(folder() / "temporary");
    outcome = runProgram(
        VELMAR_EXECUTABLE, {"--scene", "{folder}/scene.json", "--script", "{folder}/script.jsonl"}, folder(),
        {"LSAN_OPTIONS=print_suppressions=0:suppressions=" + (folder() / "leaks.supp").string(),
         "HOME=" + folder().string(), "TMPDIR=" + (folder() / "temporary").string()});
    EXPECT_EQ(outcome.exitStatus, 0) << outcome.output;
    EXPECT_THAT(outcome.output, HasSubstr("Log: " + (folder() / "temporary" / "velmar-session-").string()));

    fs::create_directory(folder() / "planted");
    fs::create_symlink(folder() / "elsewhere.log", folder() / "planted" / "Velmar.log");
    outcome = run({"--scene", "{folder}/scene.json", "--script", "{folder}/script.jsonl", "--home",
                   "{folder}/planted"});
    EXPECT_EQ(outcome.exitStatus, 2) << outcome.output;
    EXPECT_THAT(outcome.output,
                HasSubstr("Velmar: the log " + (folder() / "planted" / "Velmar.log").string() +
                          ": it is a symbolic link"));
    EXPECT_FALSE(fs::exists(folder() / "elsewhere.log"));
    EXPECT_FALSE(fs::exists(folder() / "planted" / ".config"));
}

// On the user's own X11 session the log is the user's own too, in the state folder. One that
// cannot be kept there, or would write over one of Velmar's own files, is left out with one line
// on standard error, and the run goes on (here to the display, which is missing); one beside
// Velmar's own files (a state folder that is the settings folder) is kept. Nothing is written
// through what was planted.
TEST_F(VelmarCommandLineTest, OnX11TheDefaultLogIsTheUsersOwnAndNeverStopsTheRun) {
    const fs::path config = folder() / "config";
    const fs::path settings = config / "velmar" / "defaults" / "com.hestovar.Velmar.json";
    writeFile(settings, "{\"NotFirstLaunch\": true}");
    struct Case {
        std::string stateHome;  // XDG_STATE_HOME; an empty one counts as none
        fs::path log;
        std::function<void()> plant;
        std::string reason;  // why it is left out; empty: kept
    };
    const auto plantLink = [&](const fs::path& log) {
        return [this, log] {
            fs::create_directories(log.parent_path());
            fs::create_symlink(folder() / "elsewhere.log", log);
        };
    };
    const fs::path inState = folder() / "state" / "velmar" / "Velmar.log";
    const fs::path inHome = folder() / ".local" / "state" / "velmar" / "Velmar.log";
    const fs::path inConfig = config / "velmar" / "Velmar.log";
    const std::vector<Case> cases{
        {(folder() / "state").string(), inState, plantLink(inState), "it is a symbolic link"},
        {"", inHome, plantLink(inHome), "it is a symbolic link"},
        {(folder() / "a-file").string(), folder() / "a-file" / "velmar" / "Velmar.log", [] {},
         "its folder " + (folder() / "a-file" / "velmar").string() + " cannot be used: Not a directory"},
        {config.string(), inConfig, [] {}, ""},
        {config.string(), inConfig,
         [&] { fs::create_hard_link(settings, config / "velmar" / "Velmar.1.log"); },
         "rotating it would replace one of Velmar's own files (" + settings.string() + ")"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stateHome + " " + c.reason);
        c.plant();
        auto outcome = runProgram(VELMAR_EXECUTABLE, {"--platform=x11"}, folder(),
                                  {"HOME=" + folder().string(), "XDG_CONFIG_HOME=" + config.string(),
                                   "XDG_STATE_HOME=" + c.stateHome, "DISPLAY="});
        EXPECT_EQ(outcome.exitStatus, 1) << outcome.output;
        const std::string leftOut =
            "Velmar: no log file, its lines go to the system log only (name one with --log FILE): ";
        if (c.reason.empty()) {
            EXPECT_EQ(outcome.output,
                      "Velmar: no X display: DISPLAY is not set (Velmar runs on an X11 session)\n");
        } else {
            EXPECT_EQ(outcome.output, leftOut + c.log.string() + ": " + c.reason +
                                          "\nVelmar: no X display: DISPLAY is not set (Velmar runs on an X11 "
                                          "session)\n");
        }
        EXPECT_FALSE(fs::exists(folder() / "elsewhere.log"));
        EXPECT_EQ(readFile(settings), "{\"NotFirstLaunch\": true}");
    }
    // A state folder not there yet is made, Velmar's own for its owner alone.
    auto outcome = runProgram(
        VELMAR_EXECUTABLE, {"--platform=x11"}, folder(),
        {"HOME=" + folder().string(), "XDG_STATE_HOME=" + (folder() / "new").string(), "DISPLAY="});
    EXPECT_EQ(outcome.exitStatus, 1) << outcome.output;
    EXPECT_THAT(outcome.output, HasSubstr("DISPLAY is not set"));
    EXPECT_EQ(fs::status(folder() / "new" / "velmar").permissions(), fs::perms::owner_all);
}

// A log that cannot take every line (a full disk; here a file size limit the log is already at, or
// reaches in the middle of the run) is said once on standard error and in the summary, not left
// looking whole. The limit leaves room for the session's other files.
TEST_F(VelmarCommandLineTest, ALogThatLosesLinesIsSaidOnce) {
    constexpr std::size_t blocks = 1024;  // of 512 bytes, as the shell's ulimit -f counts them
    constexpr std::size_t limit = blocks * 512;
    for (const std::size_t room : {std::size_t{0}, std::size_t{300}}) {
        SCOPED_TRACE(room);
        fs::remove_all(folder() / "home");
        const std::string earlier(limit - room, 'x');
        writeFile(folder() / "velmar.log", earlier);
        fs::permissions(folder() / "velmar.log", fs::perms::owner_read | fs::perms::owner_write);
        auto outcome = runProgram(
            "/bin/sh",
            {"-c", "ulimit -f " + std::to_string(blocks) + " && exec \"$0\" \"$@\"", VELMAR_EXECUTABLE, "--scene",
             "{folder}/scene.json", "--script", "{folder}/script.jsonl", "--home", "{folder}/home", "--log",
             "{folder}/velmar.log"},
            folder(),
            {"LSAN_OPTIONS=print_suppressions=0:suppressions=" + (folder() / "leaks.supp").string(),
             "HOME=" + folder().string()});
        EXPECT_EQ(outcome.exitStatus, 0) << outcome.output;
        const std::string said =
            "Velmar: lines of the log " + (folder() / "velmar.log").string() + " were lost: a write failed: ";
        const auto first = outcome.output.find(said);
        ASSERT_NE(first, std::string::npos) << outcome.output;
        EXPECT_EQ(outcome.output.find(said, first + 1), std::string::npos) << "once";
        EXPECT_THAT(outcome.output,
                    HasSubstr("Log: " + (folder() / "velmar.log").string() + " (lines were lost: a write failed: "));
        const std::string log = readFile(folder() / "velmar.log");
        EXPECT_EQ(log.size(), limit);
        EXPECT_EQ(log.substr(0, earlier.size()), earlier);
    }
}

TEST_F(VelmarCommandLineTest, HelpSaysHowToRunIt) {
    auto outcome = run({"--help"});
    EXPECT_EQ(outcome.exitStatus, 0);
    EXPECT_THAT(outcome.output, HasSubstr("usage: Velmar"));
    EXPECT_THAT(outcome.output, HasSubstr("--pictures DIR"));
}

}  // namespace
