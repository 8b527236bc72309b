// Autostart entries: where the folder is, and an entry read, written and removed without ever
// taking away something that is not a file.

#include "Platform/LoginItems/LoginItems.h"

#include <gtest/gtest.h>

#include "Support/Base/Testing/TemporaryFolder.h"

namespace platform::loginitems {
namespace {

namespace fs = std::filesystem;

// Points the login items at a temporary folder for the length of one test, so the user's own
// autostart entries are neither read nor changed.
class AutostartTest : public ::testing::Test {
protected:
    // The member `folder` is built before this body runs, so its path is ready. The "autostart"
    // folder inside it is not created here: the first write has to cope with its absence.
    AutostartTest() { setAutostartFolderForTesting(folder.path() / "autostart"); }
    // Runs before `folder` is destroyed, so the override never names a folder that is already
    // gone.
    ~AutostartTest() override { setAutostartFolderForTesting(std::nullopt); }
    // Builds the path by hand instead of asking the code under test, so a wrong file name there
    // would show.
    fs::path file(const std::string& identifier) const {
        return folder.path() / "autostart" / (identifier + ".desktop");
    }
    base::testing::TemporaryFolder folder;
};

TEST_F(AutostartTest, AnEntryIsWrittenReadBackAndRemoved) {
    EXPECT_EQ(readItem("org.example.App").status, ReadResult::Status::missing);
    // The space in "My Apps" makes the Exec line need quotes, which reading must take off again.
    ASSERT_EQ(writeItem({"org.example.App", "App", "/opt/My Apps/App", {"--platform=x11"}}), std::nullopt);
    EXPECT_EQ(base::testing::readFile(file("org.example.App")),
              "[Desktop Entry]\nType=Application\nName=App\nExec=\"/opt/My Apps/App\" --platform=x11\n"
              "X-GNOME-Autostart-enabled=true\n");
    EXPECT_EQ((fs::status(file("org.example.App")).permissions() & fs::perms::others_write), fs::perms::none);
    auto read = readItem("org.example.App");
    ASSERT_EQ(read.status, ReadResult::Status::ok);
    // Compares all fields at once, through LoginItem's defaulted operator==.
    EXPECT_EQ(*read.item,
              (LoginItem{"org.example.App", fs::path("/opt/My Apps/App"), {"--platform=x11"}, true}));
    EXPECT_EQ(removeItem("org.example.App"), std::nullopt);
    EXPECT_FALSE(fs::exists(file("org.example.App")));
    EXPECT_EQ(removeItem("org.example.App"), std::nullopt) << "nothing to remove is no failure";
}

// Each of the first four texts breaks one condition of `enabled` and keeps the others; the last
// has no group at all. Reading still succeeds, as these files are readable and merely not started.
TEST_F(AutostartTest, AnEntryTheSessionSkipsIsReadAsDisabled) {
    for (const std::string contents : {
             "[Desktop Entry]\nType=Application\nExec=/bin/prog\nHidden=true\n",
             "[Desktop Entry]\nType=Application\nExec=/bin/prog\nX-GNOME-Autostart-enabled=false\n",
             "[Desktop Entry]\nType=Link\nExec=/bin/prog\n",
             "[Desktop Entry]\nType=Application\nExec=prog\n",  // no absolute program
             "not a desktop entry at all",
         }) {
        base::testing::writeFile(file("org.example.App"), contents);
        auto read = readItem("org.example.App");
        // ASSERT, because the next line dereferences the item, which is there when the status is
        // ok.
        ASSERT_EQ(read.status, ReadResult::Status::ok) << contents;
        EXPECT_FALSE(read.item->enabled) << contents;
    }
}

TEST_F(AutostartTest, WhatIsNotAFileIsReportedAndNeverRemoved) {
    // Puts a folder where the entry's file would be, and makes "autostart" on the way.
    fs::create_directories(file("org.example.App"));
    auto read = readItem("org.example.App");
    EXPECT_EQ(read.status, ReadResult::Status::failed);
    EXPECT_FALSE(read.error.empty());
    // unlink refuses a folder with an error other than ENOENT, so the failure is reported and not
    // taken for an entry already gone.
    EXPECT_NE(removeItem("org.example.App"), std::nullopt);
    EXPECT_TRUE(fs::is_directory(file("org.example.App")));
    EXPECT_NE(writeItem({"org.example.App", "App", "/bin/prog", {}}), std::nullopt);
    EXPECT_TRUE(fs::is_directory(file("org.example.App")));
}

TEST_F(AutostartTest, AnIdentifierOrProgramThatWouldWriteElsewhereIsRefused) {
    for (const std::string identifier : {"", "..", "../escape", "a/b"}) {
        EXPECT_NE(writeItem({identifier, "App", "/bin/prog", {}}), std::nullopt) << identifier;
        EXPECT_EQ(readItem(identifier).status, ReadResult::Status::failed) << identifier;
    }
    EXPECT_NE(writeItem({"org.example.App", "App", "relative/prog", {}}), std::nullopt);
    EXPECT_NE(writeItem({"org.example.App", "App", "/opt/100%/prog", {}}), std::nullopt);
    // Written unescaped, this name would add a "Hidden=true" line of its own to the entry.
    EXPECT_NE(writeItem({"org.example.App", "A\nHidden=true", "/bin/prog", {}}), std::nullopt);
    // Where "../escape" would have landed: "autostart/../escape.desktop" is "escape.desktop"
    // beside the autostart folder.
    EXPECT_FALSE(fs::exists(folder.path() / "escape.desktop"));
    EXPECT_FALSE(fs::exists(file("org.example.App")));
}

// Works on the real environment variables, so it does without the fixture, whose override would
// hide them.
TEST(AutostartFolder, FollowsTheBaseDirectoryRules) {
    setAutostartFolderForTesting(std::nullopt);
    // The values are copied into strings because the pointers from getenv may not outlast the
    // setenv calls below. Nothing stands for a variable that was unset, which is not the same as
    // empty.
    std::vector<std::pair<std::string, std::optional<std::string>>> saved;
    for (const char* name : {"XDG_CONFIG_HOME", "HOME"}) {
        const char* value = std::getenv(name);
        saved.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
    }
    struct Case {
        const char* config;
        const char* home;
        std::optional<fs::path> folder;
    };
    // A relative or empty XDG_CONFIG_HOME counts as unset and falls back to ".config" under HOME;
    // an absolute one is enough without HOME.
    for (const auto& c : std::vector<Case>{{"/cfg", "/home/zoe", fs::path("/cfg/autostart")},
                                           {nullptr, "/home/zoe", fs::path("/home/zoe/.config/autostart")},
                                           {"relative", "/home/zoe", fs::path("/home/zoe/.config/autostart")},
                                           {"", "/home/zoe", fs::path("/home/zoe/.config/autostart")},
                                           {"/cfg", nullptr, fs::path("/cfg/autostart")}}) {
        c.config ? ::setenv("XDG_CONFIG_HOME", c.config, 1) : ::unsetenv("XDG_CONFIG_HOME");
        c.home ? ::setenv("HOME", c.home, 1) : ::unsetenv("HOME");
        EXPECT_EQ(autostartFolder(), c.folder) << (c.config ? c.config : "(unset)");
    }
    // Puts the environment back for later tests. The loop above uses EXPECT, so a mismatch there
    // does not skip this.
    for (const auto& [name, value] : saved) {
        value ? ::setenv(name.c_str(), value->c_str(), 1) : ::unsetenv(name.c_str());
    }
}

}  // namespace
}  // namespace platform::loginitems
