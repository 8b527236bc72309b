// Runs the Velmar program as a person would, on bad input: each problem gets one message naming the
// file and what is wrong, a non-zero exit, and nothing stored is changed.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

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

TEST_F(VelmarCommandLineTest, HelpSaysHowToRunIt) {
    auto outcome = run({"--help"});
    EXPECT_EQ(outcome.exitStatus, 0);
    EXPECT_THAT(outcome.output, HasSubstr("usage: Velmar"));
    EXPECT_THAT(outcome.output, HasSubstr("--pictures DIR"));
}

}  // namespace
