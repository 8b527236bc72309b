// Runs the velmar-render program as a person would, on bad input: each mistake gets a message and
// an exit status that says so, and no picture is written unless it was drawn.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Support/Base/Testing/RunProgram.h"
#include "Support/Base/Testing/TemporaryFolder.h"

namespace {

using base::testing::ProgramOutcome;
using base::testing::readFile;
using base::testing::runProgram;
using base::testing::TemporaryFolder;
using base::testing::writeFile;
using ::testing::HasSubstr;

// One bad command line and what is expected of it. The name also becomes part of the test's name,
// so it must be unique and made of letters, digits or underscores.
struct ToolCase {
    const char* name;
    std::vector<std::string> arguments;  // "{folder}" stands for the test's folder
    int exitStatus;
    const char* message;  // a part of what the tool prints
};

// GoogleTest finds this function by the argument's type when it prints a parameter; without it a
// failing case would be shown as raw bytes.
void PrintTo(const ToolCase& c, std::ostream* os) {
    *os << c.name;
}

// Serves the parameterized cases and the plain tests alike. The plain ones, declared with TEST_F,
// must not call GetParam(), as they have no parameter.
class RenderToolTest : public ::testing::TestWithParam<ToolCase> {
protected:
    // Makes the inputs afresh for each test. In the wide scene 16384 points at scale 2 come to
    // 32768 pixels, just one more than the 32767 allowed a side.
    RenderToolTest() {
        // One window and one display wider than a picture can be at scale 2.
        writeFile(folder() / "wide.json",
                  R"({"displays": [{"frame": [0, 0, 16384, 900]}],
                      "applications": [{"name": "A", "windows": [{"label": "wide", "frame": [0, 0, 16384, 800]}]}]})");
        writeFile(
            folder() / "small.json",
            R"({"applications": [{"name": "A", "windows": [{"label": "small", "frame": [0, 0, 40, 30]}]}]})");
        // This folder and the FIFO made below exist under the names of input files but are not
        // regular files. Opening a FIFO to read can block until somebody writes to it, so the tool
        // must look at the kind of file first, or that case would hang.
        std::filesystem::create_directory(folder() / "folder.jsonl");
        // In a sanitizer build, what fontconfig keeps until the process ends is not the tool's leak.
        writeFile(folder() / "leaks.supp", "leak:libfontconfig.so\n");
        ::mkfifo((folder() / "fifo.json").c_str(), 0600);
    }

    std::filesystem::path folder() const { return temporary.path(); }

    ProgramOutcome run(const std::vector<std::string>& arguments) const {
        // The suppression file is named by its full path in the test's folder.
        // print_suppressions=0 keeps the leak checker's summary out of the output, which one test
        // below expects to be empty.
        return runProgram(
            VELMAR_RENDER_TOOL, arguments, folder(),
            {"LSAN_OPTIONS=print_suppressions=0:suppressions=" + (folder() / "leaks.supp").string()});
    }

    TemporaryFolder temporary;
};

// The picture is looked for as out.png in the test's folder, so a case that gives --out has to use
// that name for the last check to mean anything.
TEST_P(RenderToolTest, SaysWhatIsWrongAndWritesNoPicture) {
    auto outcome = run(GetParam().arguments);
    EXPECT_EQ(outcome.exitStatus, GetParam().exitStatus) << outcome.output;
    EXPECT_THAT(outcome.output, HasSubstr(GetParam().message));
    EXPECT_FALSE(std::filesystem::exists(folder() / "out.png"));
}

// Ends in --scale without its value on purpose: demoAtScale copies the list and appends one.
const std::vector<std::string> demo = {"--demo", "--out", "{folder}/out.png", "--scale"};

std::vector<std::string> demoAtScale(const char* scale) {
    auto arguments = demo;
    arguments.push_back(scale);
    return arguments;
}

// Status 2 marks mistakes found while the arguments are read, status 1 those found while loading,
// looking up or drawing. The cases nan and inf are texts that strtod accepts, so they test the
// range check and not the parsing. The lambda at the end names each test after its case.
INSTANTIATE_TEST_SUITE_P(
    BadInput,
    RenderToolTest,
    ::testing::Values(
        ToolCase{"ScaleNotANumber", demoAtScale("abc"), 2, "--scale needs a number above 0 and at most 16"},
        ToolCase{"ScaleWithTrailingText", demoAtScale("2x"), 2, "--scale needs a number"},
        ToolCase{"ScaleZero", demoAtScale("0"), 2, "--scale needs a number"},
        ToolCase{"ScaleNegative", demoAtScale("-1"), 2, "--scale needs a number"},
        ToolCase{"ScaleNaN", demoAtScale("nan"), 2, "--scale needs a number"},
        ToolCase{"ScaleInfinite", demoAtScale("inf"), 2, "--scale needs a number"},
        ToolCase{"ScaleAbsurd", demoAtScale("1e10"), 2, "--scale needs a number"},
        ToolCase{
            "WindowBeyondCairo",
            {"--scene", "{folder}/wide.json", "--window", "wide", "--scale", "2", "--out",
             "{folder}/out.png"},
            1,
            "cannot draw: a picture of 16384 x 800 points at scale 2 is larger than 32767 pixels a side"},
        ToolCase{"DisplayBeyondCairo",
                 {"--scene", "{folder}/wide.json", "--display", "--scale", "2", "--out", "{folder}/out.png"},
                 1,
                 "larger than 32767 pixels a side"},
        ToolCase{"NegativeWindowNumber",
                 {"--scene", "{folder}/small.json", "--window", "-1", "--out", "{folder}/out.png"},
                 1,
                 "no window is labelled \"-1\", and it is not a window number"},
        ToolCase{"WindowNumberBeyond32Bits",
                 {"--scene", "{folder}/small.json", "--window", "4294967396", "--out", "{folder}/out.png"},
                 1,
                 "not a window number"},
        ToolCase{"ScriptIsAFolder",
                 {"--scene", "{folder}/small.json", "--script", "{folder}/folder.jsonl", "--window", "small",
                  "--out", "{folder}/out.png"},
                 1,
                 "folder.jsonl: cannot be read: not a regular file"},
        ToolCase{"SceneIsAFifo",
                 {"--scene", "{folder}/fifo.json", "--display", "--out", "{folder}/out.png"},
                 1,
                 "fifo.json: cannot be read: not a regular file"},
        ToolCase{"SceneIsADevice",
                 {"--scene", "/dev/zero", "--display", "--out", "{folder}/out.png"},
                 1,
                 "/dev/zero: cannot be read: not a regular file"},
        ToolCase{"UnknownOption", {"--frobnicate"}, 2, "unknown option --frobnicate"}),
    [](const auto& info) { return std::string(info.param.name); });

// Passes without --out or anything to draw, as help is answered before those are checked.
TEST_F(RenderToolTest, HelpSaysHowToUseItAndSucceeds) {
    auto outcome = run({"--help"});
    EXPECT_EQ(outcome.exitStatus, 0);
    EXPECT_THAT(outcome.output, HasSubstr("usage: velmar-render"));
    EXPECT_THAT(outcome.output, HasSubstr("--scale N"));
}

TEST_F(RenderToolTest, AWindowThatFitsIsWrittenAtItsScale) {
    auto outcome = run(
        {"--scene", "{folder}/small.json", "--window", "small", "--scale", "2", "--out", "{folder}/out.png"});
    EXPECT_EQ(outcome.exitStatus, 0) << outcome.output;
    EXPECT_EQ(outcome.output, "");
    // A PNG's header holds its width and height (big-endian) at bytes 16 and 20.
    const std::string png = readFile(folder() / "out.png");
    // Stops the test here if the file is too short, as the bytes up to 23 are read below. The 40 x
    // 30 points at scale 2 make 80 x 60 pixels, and each number fits in the last of its four
    // bytes: 19 for the width, 23 for the height.
    ASSERT_GE(png.size(), 24u);
    EXPECT_EQ(png.substr(1, 3), "PNG");
    EXPECT_EQ(static_cast<unsigned char>(png[19]), 80);
    EXPECT_EQ(static_cast<unsigned char>(png[23]), 60);
}

// --out replaces a regular file only, and never through a link planted under its name.
TEST_F(RenderToolTest, APictureIsNotWrittenThroughALink) {
    // The target has known contents, so a write that followed the link would show up in them.
    writeFile(folder() / "victim", "someone else's file");
    std::filesystem::create_symlink(folder() / "victim", folder() / "out.png");
    auto outcome = run({"--scene", "{folder}/small.json", "--window", "small", "--out", "{folder}/out.png"});
    EXPECT_EQ(outcome.exitStatus, 1) << outcome.output;
    EXPECT_THAT(outcome.output, HasSubstr("symbolic link"));
    EXPECT_EQ(readFile(folder() / "victim"), "someone else's file");
    // The link itself must survive as well: a tool that replaced it with a picture would still
    // pass the check of the target above.
    EXPECT_TRUE(std::filesystem::is_symlink(folder() / "out.png"));
}

}  // namespace
