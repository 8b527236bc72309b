/*
 * Exercises the folder's life cycle and the file helpers on the real file system.
 */
#include "Support/Base/Testing/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using base::testing::readFile;
using base::testing::TemporaryFolder;
using base::testing::writeFile;

TEST(TemporaryFolder, EachIsNewAndGoesAwayWithWhatWasWrittenInIt) {
    // Outlives the inner scope, so the path can be checked after the destructors have run.
    std::filesystem::path kept;
    {
        TemporaryFolder one;
        TemporaryFolder two;
        EXPECT_NE(one.path(), two.path());
        EXPECT_TRUE(std::filesystem::is_directory(one.path()));
        EXPECT_TRUE(std::filesystem::is_empty(one.path()));
        // Two missing levels make writeFile create folders and leave removal a nested tree to
        // delete.
        writeFile(one.path() / "nested" / "deeper" / "file.txt", "contents");
        EXPECT_EQ(readFile(one.path() / "nested" / "deeper" / "file.txt"), "contents");
        kept = one.path();
    }
    EXPECT_FALSE(std::filesystem::exists(kept));
}

TEST(TemporaryFolder, AFileThatCannotBeReadReadsAsNothing) {
    TemporaryFolder folder;
    EXPECT_EQ(readFile(folder.path() / "missing"), "");
}

}  // namespace
