/*
 * Tests the reading of single entries from text and the search for a window's entry in real
 * folders. The folder tests write files below a temporary folder and then ask one DesktopEntries
 * object, whose first find() reads them all. Files must therefore be in place before that call,
 * unless the test is about noticing a later change.
 */
#include "Platform/X11/DesktopEntries.h"

#include <gtest/gtest.h>

#include "Support/Base/Testing/TemporaryFolder.h"

namespace platform::x11 {
namespace {

using base::testing::writeFile;

// Surrounds the wanted icon with two that must not be taken: a translated one before it and one in
// a later group. An empty wmClass leaves the StartupWMClass line out.
std::string entryText(const std::string& icon,
                      const std::string& wmClass = {},
                      const std::string& extra = {}) {
    std::string text =
        "# an application\n[Desktop Entry]\nType=Application\nName=Some\nIcon[de]=other\nIcon=" + icon + "\n";
    if (!wmClass.empty()) {
        text += "StartupWMClass=" + wmClass + "\n";
    }
    return text + extra + "[Desktop Action New]\nIcon=not-this-one\n";
}

TEST(DesktopEntriesTest, ParsingReadsTheEntryGroupOnlyAndRefusesWhatIsNoApplication) {
    auto entry = parseDesktopEntry(entryText("gimp", "Gimp-2.10"), "gimp");
    ASSERT_TRUE(entry.has_value());
    EXPECT_EQ(*entry, (DesktopEntry{"gimp", "gimp", "Gimp-2.10"}));
    // Blanks before the group and around the equals sign, carriage returns and an absent Type are
    // all accepted.
    EXPECT_EQ(parseDesktopEntry("  [Desktop Entry]\r\n Icon = spaced \r\n", "x")->icon, "spaced");

    EXPECT_FALSE(parseDesktopEntry("", "empty"));
    EXPECT_FALSE(parseDesktopEntry("Icon=floating\nno group at all", "nogroup"));
    // The length is given because the text contains NUL bytes; a string made from the bare literal
    // would end at the first one.
    EXPECT_FALSE(parseDesktopEntry(std::string("\x89PNG\r\n\x1a\n\0\0garbage", 18), "binary"));
    EXPECT_FALSE(parseDesktopEntry("[Desktop Entry]\nType=Link\nIcon=web\n", "link"));
    EXPECT_FALSE(parseDesktopEntry("[Desktop Entry]\nIcon=gone\nHidden=true\n", "hidden"));
    EXPECT_FALSE(parseDesktopEntry("[Other Group]\nIcon=x\n", "other"));
}

// The order of the members matters: the paths are built from `home`, and `entries` from the paths.
// The folders need not exist yet, since nothing is read before the first find(). `user` comes
// first and so takes precedence.
class DesktopEntriesFolders : public ::testing::Test {
protected:
    base::testing::TemporaryFolder home;
    std::filesystem::path user = home.path() / "user/applications";
    std::filesystem::path system = home.path() / "system/applications";
    DesktopEntries entries{{user, system}};
};

TEST_F(DesktopEntriesFolders, AWindowClassFindsItsEntryByStartupWMClassThenByFileName) {
    writeFile(system / "debian-xterm.desktop", entryText("mini.xterm", "XTerm"));
    writeFile(system / "gcalctool.desktop", entryText("accessories-calculator"));
    writeFile(system / "kde/konsole.desktop", entryText("utilities-terminal"));
    writeFile(system / "firefox.desktop", entryText("firefox-system"));
    writeFile(user / "firefox.desktop", entryText("firefox-mine"));
    writeFile(system / "broken.desktop", "\x01\x02 this is not an entry [[[\n=\n");
    // 300 KiB of '#' puts the file over the 256 KiB limit. The padding is only a comment line, so
    // size is the one thing that can refuse this entry.
    writeFile(system / "huge.desktop", entryText("huge") + std::string(300 * 1024, '#'));
    // A folder with the right ending and a link to nothing: neither is a regular file, and neither
    // may stop the walk from reaching the other entries.
    std::filesystem::create_directories(system / "folder.desktop");
    std::filesystem::create_symlink(system / "missing-target", system / "dangling.desktop");

    struct Case {
        std::string className, instanceName;
        std::optional<std::string> icon;
    } cases[] = {
        {"XTerm", "xterm", "mini.xterm"},                      // StartupWMClass
        {"Gcalctool", "gcalctool", "accessories-calculator"},  // the file name, letter case aside
        {"Nothing", "gcalctool", "accessories-calculator"},    // the instance's file name
        {"kde-konsole", "", "utilities-terminal"},             // an entry one folder down
        {"Firefox", "Navigator", "firefox-mine"},              // the user's entry hides the system's
        {"Broken", "broken", std::nullopt},
        {"Huge", "huge", std::nullopt},
        {"Folder", "folder", std::nullopt},
        {"Dangling", "dangling", std::nullopt},
        {"Unknown", "unknown", std::nullopt},
        {"", "", std::nullopt},
    };
    // The first case triggers the scan and the others use its list. The misses at the end compare
    // folder times, which have not changed.
    for (const auto& c : cases) {
        auto entry = entries.find(c.className, c.instanceName);
        EXPECT_EQ(entry ? std::optional(entry->icon) : std::nullopt, c.icon) << c.className;
    }
}

TEST_F(DesktopEntriesFolders, AnEntryInstalledAfterTheFirstLookUpIsFound) {
    writeFile(system / "one.desktop", entryText("one"));
    EXPECT_TRUE(entries.find("One", "one").has_value());
    // This miss finds the folder times as the first look-up noted them, so it does not scan again.
    // The `user` folder is absent throughout, which counts as unchanged.
    EXPECT_FALSE(entries.find("Two", "two").has_value());
    writeFile(system / "two.desktop", entryText("two"));
    // The folder's time moves on with the new file; on a coarse clock, make sure it does.
    std::filesystem::last_write_time(system,
                                     std::filesystem::last_write_time(system) + std::chrono::seconds(5));
    // Another miss in the list, but now the system folder's time differs, so find() scans again
    // and searches a second time.
    auto two = entries.find("Two", "two");
    ASSERT_TRUE(two.has_value());
    EXPECT_EQ(two->icon, "two");
}

}  // namespace
}  // namespace platform::x11
