// Start at login over the user's login-items list, kept in a temporary home: one entry for this
// copy of the application, entries of other copies and dead entries left alone, and a change that
// cannot be made reported and logged rather than claimed.

#include "Application/Util/StartupManager.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include "Support/Base/Testing/TemporaryFolder.h"
#include "Support/Logging/Testing/RecordingLogger.h"

namespace velmar {
namespace {

using platform::loginitems::SharedFileList;

class StartupManagerTest : public ::testing::Test {
protected:
    StartupManagerTest() {
        SharedFileList::setFileForTesting(folder.path() / "config" / "login-items");
        for (const char* name : {"Velmar.app", "Other.app", "Old/Velmar.app"}) {
            std::filesystem::create_directories(folder.path() / name);
        }
    }
    ~StartupManagerTest() override { SharedFileList::setFileForTesting(std::nullopt); }

    platform::URL url(const std::string& relative) const {
        return platform::URL::fileURL((folder.path() / relative).string());
    }
    // The stored entries, each a file URL, in order.
    std::vector<std::string> entries() const {
        std::vector<std::string> result;
        for (const auto& item : SharedFileList::create()->snapshot()) {
            result.push_back(item.text);
        }
        return result;
    }
    void store(const std::vector<std::string>& lines) {
        std::string contents;
        for (const auto& line : lines) {
            contents += line + "\n";
        }
        base::testing::writeFile(folder.path() / "config" / "login-items", contents);
    }

    base::testing::TemporaryFolder folder;
    std::shared_ptr<logging::RecordingLogger> log = std::make_shared<logging::RecordingLogger>();
    StartupManager manager{url("Velmar.app"), log};
};

TEST_F(StartupManagerTest, TurningOnTwiceLeavesOneEntryAfterTheOthers) {
    store({url("Other.app").absoluteString()});
    EXPECT_TRUE(manager.setStartAtLogin(true));
    EXPECT_TRUE(manager.setStartAtLogin(true));
    EXPECT_EQ(entries(), (std::vector<std::string>{url("Other.app").absoluteString(),
                                                   url("Velmar.app").absoluteString()}));
    EXPECT_TRUE(manager.isStartAtLoginEnabled());
}

TEST_F(StartupManagerTest, WithNoListYetTheApplicationBecomesTheOnlyEntry) {
    EXPECT_FALSE(manager.isStartAtLoginEnabled());
    EXPECT_TRUE(manager.setStartAtLogin(true));
    EXPECT_EQ(entries(), (std::vector<std::string>{url("Velmar.app").absoluteString()}));
}

TEST_F(StartupManagerTest, TurningOffRemovesOnlyThisCopysEntry) {
    auto dead = platform::URL::fileURL((folder.path() / "Gone.app").string()).absoluteString();
    store({url("Old/Velmar.app").absoluteString(), dead, url("Velmar.app").absoluteString(),
           "not a url at all"});
    EXPECT_TRUE(manager.setStartAtLogin(false));
    EXPECT_EQ(entries(),
              (std::vector<std::string>{url("Old/Velmar.app").absoluteString(), dead, "not a url at all"}));
    EXPECT_TRUE(manager.setStartAtLogin(false));  // nothing to remove: nothing changes
    EXPECT_EQ(entries().size(), 3u);
}

TEST_F(StartupManagerTest, AnotherCopysEntryDoesNotCountAsOn) {
    store({url("Old/Velmar.app").absoluteString()});
    EXPECT_FALSE(manager.isStartAtLoginEnabled());
}

TEST_F(StartupManagerTest, AChangeThatCannotBeWrittenIsLoggedAndNotClaimed) {
    if (::geteuid() == 0) {
        // The superuser writes through folder permissions; make the list's folder a file instead.
        std::filesystem::remove_all(folder.path() / "config");
        base::testing::writeFile(folder.path() / "config", "not a folder");
    } else {
        std::filesystem::create_directories(folder.path() / "config");
        ::chmod((folder.path() / "config").c_str(), 0500);
    }
    EXPECT_FALSE(manager.setStartAtLogin(true));
    EXPECT_FALSE(manager.isStartAtLoginEnabled());
    EXPECT_TRUE(log->contains(logging::Level::error, "Could not add the login item"));
    ::chmod((folder.path() / "config").c_str(), 0700);
}

TEST_F(StartupManagerTest, AListThatCannotBeReadIsLeftAloneAndReported) {
    // Not a file: a folder where the list should be.
    std::filesystem::create_directories(folder.path() / "config" / "login-items");
    EXPECT_FALSE(manager.setStartAtLogin(true));
    EXPECT_TRUE(manager.loginItemsSnapshot().empty());
    EXPECT_TRUE(log->contains(logging::Level::error, "Could not open the login items"));
    EXPECT_TRUE(std::filesystem::is_directory(folder.path() / "config" / "login-items"));
}

}  // namespace
}  // namespace velmar
