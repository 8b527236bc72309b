/*
 * Runs the stop function in a death test's child process and matches its one line of output.
 */
#include "Support/Base/BrokenInvariant.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(BrokenInvariantDeathTest, StopsWithTheMessageOnStandardError) {
    const std::string what = "a matrix set needs its first row";
    EXPECT_DEATH(base::stopOnBrokenInvariant(what), "^Fatal error: a matrix set needs its first row\n$");
}

}  // namespace
