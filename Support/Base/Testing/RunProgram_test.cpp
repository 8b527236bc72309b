#include "Support/Base/Testing/RunProgram.h"

#include <gtest/gtest.h>

#include "Support/Base/Testing/TemporaryFolder.h"

namespace {

using base::testing::runProgram;
using base::testing::TemporaryFolder;

// Arguments and environment values reach the program as they were written, quotes and spaces and
// all, so that a test of bad input tests the input it meant.
TEST(RunProgram, PassesArgumentsAndEnvironmentAsWrittenAndKeepsTheExitStatusAndOutput) {
    TemporaryFolder folder;
    auto outcome = runProgram("/bin/sh",
                              {"-c", R"(printf '%s|%s|%s' "$1" "$2" "$WORDS"; exit 3)", "shell",
                               "it's {folder}/a b", "$HOME `id` \\"},
                              folder.path(), {"WORDS=one 'two' three"});
    EXPECT_EQ(outcome.exitStatus, 3);
    EXPECT_EQ(outcome.output, "it's " + folder.path().string() + "/a b|$HOME `id` \\|one 'two' three");
}

}  // namespace
