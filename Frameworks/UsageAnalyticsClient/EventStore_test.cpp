#include "Frameworks/UsageAnalyticsClient/EventStore.h"
#include "Support/Base/Testing/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "Platform/Foundation/AtomicFile.h"

namespace usageanalytics {
namespace {

class EventStoreTest : public ::testing::Test {
protected:
    base::testing::TemporaryFolder folder_;
    std::filesystem::path root_ = folder_.path();
};

TEST_F(EventStoreTest, AppendsLinesInOrderIntoAPrivateFolderAndFile) {
    EventStore store(root_ / "a" / "b", 1024);
    EXPECT_EQ(store.append("{\"n\":1}"), EventStore::AppendResult::appended);
    EXPECT_EQ(store.append("{\"n\":2}"), EventStore::AppendResult::appended);
    EXPECT_EQ(store.lines(), (std::vector<std::string>{"{\"n\":1}", "{\"n\":2}"}));

    struct stat info {};
    ASSERT_EQ(::stat((root_ / "a" / "b").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    ASSERT_EQ(::stat(store.file()->c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(EventStoreTest, RotatesAtTheCapAndNeverKeepsMoreThanTwoFiles) {
    const std::string line(9, 'x');  // 10 bytes with its newline
    EventStore store(root_, 30);
    for (int i = 0; i < 10; ++i) {
        ASSERT_EQ(store.append(line), EventStore::AppendResult::appended);
        EXPECT_LE(std::filesystem::file_size(*store.file()), 30u);
    }
    // 10 lines of 10 bytes in files of at most 3 lines: the last 10 % 3 == 1 line is in the new
    // file, the 3 before it in the rotated one; older ones are gone.
    EXPECT_EQ(store.lines().size(), 4u);
    EXPECT_EQ(std::filesystem::file_size(*store.file()), 10u);
    EXPECT_EQ(std::filesystem::file_size(*store.rotatedFile()), 30u);
}

TEST_F(EventStoreTest, KeepsTheNewestLinesAcrossRotation) {
    EventStore store(root_, 20);
    for (int i = 0; i < 7; ++i) {
        store.append("line" + std::to_string(i));  // 6 bytes each, 3 per file
    }
    EXPECT_EQ(store.lines(), (std::vector<std::string>{"line3", "line4", "line5", "line6"}));
}

TEST_F(EventStoreTest, RefusesALineLargerThanTheCapAndKeepsTheRest) {
    EventStore store(root_, 8);
    EXPECT_EQ(store.append("short"), EventStore::AppendResult::appended);
    EXPECT_EQ(store.append("much too long"), EventStore::AppendResult::tooLarge);
    EXPECT_EQ(store.lines(), std::vector<std::string>{"short"});
}

TEST_F(EventStoreTest, WithoutAFolderNothingIsKept) {
    EventStore store(std::nullopt, 100);
    EXPECT_EQ(store.append("x"), EventStore::AppendResult::failed);
    EXPECT_FALSE(store.file());
    EXPECT_TRUE(store.lines().empty());
}

// Whatever stands in the place of a file must neither block the store (a FIFO nobody writes to),
// nor feed it without end (/dev/zero), nor fill memory (a file of any claimed size); the lines of
// the other file are still there, and the reason is given.
TEST_F(EventStoreTest, AFifoDeviceOrHugeFileInPlaceOfAFileIsRefusedAndTheOtherFileStillRead) {
    struct Case {
        std::string name;
        bool inPlaceOfCurrent;  // else in place of the rotated file
        std::function<void(const std::filesystem::path&)> make;
        std::string reason;
        std::string appendReason = reason;
    };
    const std::vector<Case> cases = {
        {"fifo as the current file", true,
         [](const auto& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }, "not a regular file"},
        {"fifo as the rotated file", false,
         [](const auto& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }, "not a regular file"},
        {"/dev/zero as the current file", true,
         [](const auto& path) { std::filesystem::create_symlink("/dev/zero", path); }, "not a regular file",
         "a symbolic link"},
        {"/dev/zero as the rotated file", false,
         [](const auto& path) { std::filesystem::create_symlink("/dev/zero", path); }, "not a regular file"},
        {"huge rotated file", false,
         [](const auto& path) {
             base::testing::writeFile(path, "{\"n\":0}\n");
             std::filesystem::resize_file(path, platform::maximumReadFileSize + 1);  // sparse
         },
         "larger than"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        const auto folder = root_ / std::to_string(&test - cases.data());
        EventStore store(folder, 1024);
        std::filesystem::create_directories(folder);
        const auto odd = test.inPlaceOfCurrent ? *store.file() : *store.rotatedFile();
        const auto good = test.inPlaceOfCurrent ? *store.rotatedFile() : *store.file();
        base::testing::writeFile(good, "{\"n\":1}\n{\"n\":2}\n");
        test.make(odd);

        std::vector<std::string> errors;
        EXPECT_EQ(store.lines(&errors), (std::vector<std::string>{"{\"n\":1}", "{\"n\":2}"}));
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(test.reason), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find(odd.string()), std::string::npos) << errors[0];

        std::string error;
        if (test.inPlaceOfCurrent) {
            EXPECT_EQ(store.append("{\"n\":3}", &error), EventStore::AppendResult::failed);
            EXPECT_NE(error.find(test.appendReason), std::string::npos) << error;
            EXPECT_EQ(base::testing::readFile(good), "{\"n\":1}\n{\"n\":2}\n");  // nothing lost
        } else {
            EXPECT_EQ(store.append("{\"n\":3}", &error), EventStore::AppendResult::appended) << error;
            EXPECT_EQ(base::testing::readFile(good), "{\"n\":1}\n{\"n\":2}\n{\"n\":3}\n");
        }
    }
}

// A link in place of the file may have been put there to have events written into another file:
// nothing is appended through it, a dangling link makes no file, and the reason is given.
TEST_F(EventStoreTest, NothingIsAppendedThroughALinkInPlaceOfTheFile) {
    struct Case {
        std::string name;
        bool hard;
        bool targetExists;
        std::string reason;
    };
    const std::vector<Case> cases = {
        {"symbolic link to a file", false, true, "a symbolic link"},
        {"dangling symbolic link", false, false, "a symbolic link"},
        {"hard link to a file", true, true, "other hard links"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        const auto folder = root_ / std::to_string(&test - cases.data());
        std::filesystem::create_directories(folder);
        const auto target = folder / "someone-elses";
        EventStore store(folder, 1024);
        if (test.targetExists) {
            base::testing::writeFile(target, "theirs\n");
        }
        if (test.hard) {
            std::filesystem::create_hard_link(target, *store.file());
        } else {
            std::filesystem::create_symlink(target, *store.file());
        }

        std::string error;
        EXPECT_EQ(store.append("{\"n\":1}", &error), EventStore::AppendResult::failed);
        EXPECT_NE(error.find(test.reason), std::string::npos) << error;
        if (test.targetExists) {
            EXPECT_EQ(base::testing::readFile(target), "theirs\n");
        } else {
            EXPECT_FALSE(std::filesystem::exists(target)) << "the dangling link's target was made";
        }
    }
}

// A process killed mid-write leaves a line without its end: the next line starts on a line of its
// own, and the lines after the broken one are all read.
TEST_F(EventStoreTest, ALineCutShortIsEndedBeforeTheNextAndReadPast) {
    EventStore store(root_, 1024);
    ASSERT_EQ(store.append("{\"n\":1}"), EventStore::AppendResult::appended);
    {
        std::FILE* file = std::fopen(store.file()->c_str(), "a");
        ASSERT_NE(file, nullptr);
        std::fputs("{\"n\":2,\"na", file);
        std::fclose(file);
    }
    ASSERT_EQ(store.append("{\"n\":3}"), EventStore::AppendResult::appended);
    ASSERT_EQ(store.append("{\"n\":4}"), EventStore::AppendResult::appended);
    EXPECT_EQ(base::testing::readFile(*store.file()), "{\"n\":1}\n{\"n\":2,\"na\n{\"n\":3}\n{\"n\":4}\n");
    std::vector<std::string> errors;
    EXPECT_EQ(store.records(&errors), (std::vector<std::string>{"{\"n\":1}", "{\"n\":3}", "{\"n\":4}"}));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("broken line"), std::string::npos) << errors[0];
}

TEST_F(EventStoreTest, StandardFolderFollowsXdgDataHomeThenHome) {
    const char* oldXdg = std::getenv("XDG_DATA_HOME");
    const char* oldHome = std::getenv("HOME");
    const std::string savedXdg = oldXdg ? oldXdg : "";
    const std::string savedHome = oldHome ? oldHome : "";

    ::setenv("XDG_DATA_HOME", (root_ / "data").c_str(), 1);
    EXPECT_EQ(EventStore::standardFolder(), root_ / "data" / "velmar" / "usage-analytics");

    ::setenv("XDG_DATA_HOME", "relative/path", 1);  // only an absolute path counts
    ::setenv("HOME", root_.c_str(), 1);
    EXPECT_EQ(EventStore::standardFolder(), root_ / ".local" / "share" / "velmar" / "usage-analytics");

    ::unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(EventStore::standardFolder(), root_ / ".local" / "share" / "velmar" / "usage-analytics");

    oldXdg ? ::setenv("XDG_DATA_HOME", savedXdg.c_str(), 1) : ::unsetenv("XDG_DATA_HOME");
    oldHome ? ::setenv("HOME", savedHome.c_str(), 1) : ::unsetenv("HOME");
}

}  // namespace
}  // namespace usageanalytics
