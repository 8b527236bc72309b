/*
 * Exercises the lock on real files in a temporary folder: one holder shuts out the next until it
 * is destroyed, and a path that is not a plain file of its own is refused with a message naming
 * the reason. Both tests work on the single path that file() gives, whose parent folders do not
 * exist at first. The second test puts one obstacle after another on that path, so each is removed
 * before the next is made.
 */
#include "Main/InstanceLock.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "Support/Base/Testing/TemporaryFolder.h"

namespace velmar {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

class InstanceLockTest : public ::testing::Test {
protected:
    fs::path file() const { return temporary_.path() / "config" / "velmar" / "instance.lock"; }
    base::testing::TemporaryFolder temporary_;
};

TEST_F(InstanceLockTest, OneHolderAtATimeAndTheNextNamesIt) {
    std::string problem;
    {
        auto first = InstanceLock::acquire(file(), problem);
        ASSERT_TRUE(first) << problem;
        // flock(2) locks belong to the open file, so a second open in this process competes as a
        // second process would.
        EXPECT_FALSE(InstanceLock::acquire(file(), problem));
        EXPECT_EQ(problem, "already running (process " + std::to_string(::getpid()) +
                               ") with the settings of this home; its lock is " + file().string());
        // The move happens while the lock is held, so the descriptor must pass to `moved` without
        // being closed on the way. Both objects end with this scope.
        auto moved = std::move(*first);
        EXPECT_FALSE(InstanceLock::acquire(file(), problem)) << "a moved lock is still held";
    }
    // The refusals above left their text here; cleared, a failure below prints only its own
    // reason.
    problem.clear();
    EXPECT_TRUE(InstanceLock::acquire(file(), problem)) << problem;
}

TEST_F(InstanceLockTest, OnlyARegularFileOfItsOwnIsUsed) {
    fs::create_directories(file().parent_path());
    // Nothing exists at the target, so the link dangles: an open that followed it and created the
    // file would leave `elsewhere` behind.
    const auto target = temporary_.path() / "elsewhere";
    fs::create_symlink(target, file());
    std::string problem;
    EXPECT_FALSE(InstanceLock::acquire(file(), problem));
    EXPECT_THAT(problem, HasSubstr("cannot open the instance lock"));
    EXPECT_FALSE(fs::exists(target)) << "the link was not followed";

    fs::remove(file());
    ASSERT_EQ(::mkfifo(file().c_str(), 0600), 0);
    EXPECT_FALSE(InstanceLock::acquire(file(), problem));
    EXPECT_THAT(problem, HasSubstr("not a regular file"));

    // A hard link to someone's file: the process number is not written over it.
    fs::remove(file());
    // The content is compared again at the end, so a refusal that came only after truncating or
    // writing would still fail the test.
    base::testing::writeFile(target, "theirs\n");
    fs::create_hard_link(target, file());
    EXPECT_FALSE(InstanceLock::acquire(file(), problem));
    EXPECT_THAT(problem, HasSubstr("other hard links"));
    EXPECT_EQ(base::testing::readFile(target), "theirs\n");
}

}  // namespace
}  // namespace velmar
