// Start at login over the session's autostart entry, kept in a temporary folder: the entry written
// to start this very program on X11, read back and removed; what else may stand under the
// application's name (another copy's entry, a disabled one, a file of someone else's) shown and
// treated as it should be; hostile program paths; and a change that cannot be made reported and
// logged rather than claimed.

#include "Application/Util/StartupManager.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <ostream>

#include "Platform/Foundation/DesktopEntry.h"
#include "Support/Base/Testing/TemporaryFolder.h"
#include "Support/Logging/Testing/RecordingLogger.h"

namespace velmar {
namespace {

namespace fs = std::filesystem;
namespace loginitems = platform::loginitems;

// Lays out a program in bin, a second copy of the same file name in Old, and a link named linked
// that leads to bin. The autostart folder is only named here, not created, so a test starts
// without one unless it writes there. The manager member is built before the constructor body
// makes these files, which works because a manager takes only the path and reads the entry at each
// operation.
class StartupManagerTest : public ::testing::Test {
protected:
    StartupManagerTest() {
        loginitems::setAutostartFolderForTesting(autostart());
        base::testing::writeFile(program(), "#!/bin/sh\n");
        base::testing::writeFile(folder.path() / "Old" / "Velmar", "#!/bin/sh\n");
        fs::create_directory_symlink(folder.path() / "bin", folder.path() / "linked");
    }
    // The override is not part of the fixture object, so it has to be lifted here or it would go
    // on pointing into this test's folder.
    ~StartupManagerTest() override { loginitems::setAutostartFolderForTesting(std::nullopt); }

    fs::path autostart() const { return folder.path() / "autostart"; }
    fs::path entry() const { return autostart() / "com.hestovar.Velmar.desktop"; }
    fs::path program() const { return folder.path() / "bin" / "Velmar"; }
    std::string contents() const { return base::testing::readFile(entry()); }
    // Counts whatever is in the folder, not just this application's entry; a missing folder gives
    // 0, where the iterator would throw.
    std::size_t entries() const {
        return fs::exists(autostart()) ? static_cast<std::size_t>(std::distance(
                                             fs::directory_iterator(autostart()), fs::directory_iterator()))
                                       : 0u;
    }
    StartupManager managerFor(const fs::path& path) {
        return StartupManager(platform::URL::fileURL(path.string()), log);
    }
    // An entry whose Exec runs `path`, with more lines after it.
    static std::string entryRunning(const fs::path& path, const std::string& more = "") {
        // The result of execValue is dereferenced unchecked, so `path` must be one that an Exec
        // line can hold.
        return "[Desktop Entry]\nType=Application\nName=Velmar\nExec=" +
               *platform::desktopentry::execValue({path.string(), "--platform=x11"}) + "\n" + more;
    }

    // The order matters: the manager's initializer uses both the folder's path and the log.
    base::testing::TemporaryFolder folder;
    std::shared_ptr<logging::RecordingLogger> log = std::make_shared<logging::RecordingLogger>();
    StartupManager manager = managerFor(program());
};

TEST_F(StartupManagerTest, TurningOnWritesAnEntryThatStartsThisProgramOnX11AndTurningOffRemovesIt) {
    // A neighbour that must survive both changes; it is also why two files are counted once the
    // entry is written.
    base::testing::writeFile(autostart() / "other.desktop", "[Desktop Entry]\nExec=/bin/other\n");
    EXPECT_FALSE(manager.isStartAtLoginEnabled());
    EXPECT_TRUE(manager.setStartAtLogin(true));
    const auto written = contents();
    for (const char* line :
         {"[Desktop Entry]\n", "Type=Application\n", "Name=Velmar\n", "X-GNOME-Autostart-enabled=true\n"}) {
        EXPECT_NE(written.find(line), std::string::npos) << line;
    }
    auto read = loginitems::readItem("com.hestovar.Velmar");
    ASSERT_TRUE(read.item);
    EXPECT_EQ(read.item->program, program());
    EXPECT_EQ(read.item->arguments, std::vector<std::string>{"--platform=x11"});
    EXPECT_TRUE(manager.isStartAtLoginEnabled());

    // The entry is found enabled and running this program, so the call succeeds without reaching
    // the write.
    EXPECT_TRUE(manager.setStartAtLogin(true));
    EXPECT_EQ(contents(), written) << "turning on twice leaves the one entry";
    EXPECT_EQ(entries(), 2u);

    EXPECT_TRUE(manager.setStartAtLogin(false));
    EXPECT_FALSE(fs::exists(entry()));
    EXPECT_FALSE(manager.isStartAtLoginEnabled());
    EXPECT_TRUE(manager.setStartAtLogin(false)) << "nothing to remove: nothing changes";
    EXPECT_EQ(base::testing::readFile(autostart() / "other.desktop"), "[Desktop Entry]\nExec=/bin/other\n");
}

// What stands under the application's name before the user turns start at login on or off.
struct FoundEntryCase {
    std::string name;
    std::string kind;  // see entryFor
    // An entry already shown as on needs no writing, so such a case has turningOnWritesOurs false
    // although turning on succeeds.
    bool shownOn;
    bool turningOnWritesOurs;  // else it is refused, logged, and the file stays as it was
    bool turningOffRemovesIt;  // else the file stays as it was
    // GoogleTest finds this by its name and prints the case's name in its messages instead of the
    // raw bytes.
    friend void PrintTo(const FoundEntryCase& c, std::ostream* os) { *os << c.name; }
};

class FoundEntryTest : public StartupManagerTest, public ::testing::WithParamInterface<FoundEntryCase> {
protected:
    std::string entryFor(const std::string& kind) const {
        if (kind == "ours")
            return entryRunning(program());
        // The path differs as text from the one in bin, and equals it only once the link is
        // resolved.
        if (kind == "oursThroughALink")
            return entryRunning(folder.path() / "linked" / "Velmar");
        if (kind == "oursHidden")
            return entryRunning(program(), "Hidden=true\n");
        if (kind == "oursSwitchedOff")
            return entryRunning(program(), "X-GNOME-Autostart-enabled=false\n");
        // The file name is the same but the folder is not: enough to be replaced, not enough to be
        // shown as on or removed.
        if (kind == "anotherCopy")
            return entryRunning(folder.path() / "Old" / "Velmar");
        if (kind == "someoneElses")
            return "[Desktop Entry]\nType=Application\nExec=/usr/bin/xterm -e top\n";
        // Reached by any kind not listed above, so a misspelt kind would get this text as well.
        return "my notes, not a desktop entry\n";
    }
};

// Takes one found entry through showing, turning off and turning on, in that order. With another
// copy's entry, turning off succeeds and changes nothing, since no entry of this program is on;
// turning on then overwrites it because both programs are named Velmar. With the xterm entry,
// turning off likewise changes nothing, but turning on is refused and logged.
TEST_P(FoundEntryTest, IsShownAndReplacedOrRemovedOnlyWhenItIsThisApplications) {
    const auto& c = GetParam();
    const auto before = entryFor(c.kind);
    base::testing::writeFile(entry(), before);
    EXPECT_EQ(managerFor(program()).isStartAtLoginEnabled(), c.shownOn);

    EXPECT_EQ(manager.setStartAtLogin(false), true);
    if (c.turningOffRemovesIt) {
        EXPECT_FALSE(fs::exists(entry()));
        // Puts the entry back, so that turning on meets the found entry and not an empty place.
        base::testing::writeFile(entry(), before);
    } else {
        EXPECT_EQ(contents(), before);
    }

    // Succeeds either by writing the entry or because it was on already; only a refusal gives
    // false.
    EXPECT_EQ(manager.setStartAtLogin(true), c.turningOnWritesOurs || c.shownOn);
    EXPECT_EQ(manager.isStartAtLoginEnabled(), c.turningOnWritesOurs || c.shownOn);
    if (!c.turningOnWritesOurs) {
        EXPECT_EQ(contents(), before);
    }
    if (!c.turningOnWritesOurs && !c.shownOn) {
        EXPECT_TRUE(log->contains(logging::Level::error, "is not this application's"));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Entries,
    FoundEntryTest,
    ::testing::Values(FoundEntryCase{"Ours", "ours", true, false, true},
                      FoundEntryCase{"OursThroughALinkedFolder", "oursThroughALink", true, false, true},
                      FoundEntryCase{"OursHidden", "oursHidden", false, true, false},
                      FoundEntryCase{"OursSwitchedOffInTheSession", "oursSwitchedOff", false, true, false},
                      FoundEntryCase{"AnotherCopysEntry", "anotherCopy", false, true, false},
                      FoundEntryCase{"SomeoneElsesEntry", "someoneElses", false, false, false},
                      FoundEntryCase{"NotADesktopEntry", "notAnEntry", false, false, false}),
    [](const auto& info) { return info.param.name; });

// Follows paths through two layers of escaping. Quoting for Exec puts a backslash before a double
// quote, backtick, dollar sign or backslash, and storing the value as a string then doubles the
// backslashes. So $ becomes \$ and then \\$ in the file, and a single backslash ends up as four.
// The apostrophe, semicolon, # and ~ stay as they are inside the quotes.
TEST_F(StartupManagerTest, AProgramPathWithCharactersOfTheShellOrTheFormatStaysOnePath) {
    // The temporary folder's own path needs no quoting, so each Exec line below is exact.
    ASSERT_EQ(folder.path().string().find_first_of(" \"'\\$`;&|<>()*?#~%"), std::string::npos);
    struct Case {
        std::string place;
        std::string quoted;  // the place as the Exec line writes it, inside double quotes
    };
    for (const auto& c : std::vector<Case>{
             {"My Apps", "My Apps"},
             {R"(it's "quoted")", R"(it's \\"quoted\\")"},
             {"$HOME `id` $(touch pwned); rm -rf x", R"(\\$HOME \\`id\\` \\$(touch pwned); rm -rf x)"},
             {R"(back\slash)", R"(back\\\\slash)"},
             {"Ünïcødé # ~", "Ünïcødé # ~"},
         }) {
        // None of the places contains a slash, so each one is a single folder name.
        auto path = folder.path() / c.place / "Velmar";
        base::testing::writeFile(path, "#!/bin/sh\n");
        auto hostile = managerFor(path);
        ASSERT_TRUE(hostile.setStartAtLogin(true)) << c.place;

        const auto written = platform::desktopentry::parse(contents());
        const auto* group = written.group("Desktop Entry");
        ASSERT_NE(group, nullptr) << c.place;
        const auto exec = group->raw("Exec");
        EXPECT_EQ(exec, "\"" + folder.path().string() + "/" + c.quoted + "/Velmar\" --platform=x11")
            << c.place;
        // The reverse direction: splitting the line again must give one path and one argument,
        // however many spaces the path has.
        EXPECT_EQ(platform::desktopentry::execArguments(exec.value_or("")),
                  (std::vector<std::string>{path.string(), "--platform=x11"}))
            << c.place;
        EXPECT_TRUE(written.malformedLines.empty()) << c.place;

        EXPECT_EQ(loginitems::readItem("com.hestovar.Velmar").item->program, path) << c.place;
        EXPECT_TRUE(hostile.isStartAtLoginEnabled()) << c.place;
        // This manager's program has the same file name in another folder, so the entry must not
        // count as its own.
        EXPECT_FALSE(manager.isStartAtLoginEnabled()) << c.place << ": not the program in bin";
        EXPECT_TRUE(hostile.setStartAtLogin(false)) << c.place;
        EXPECT_FALSE(fs::exists(entry())) << c.place;
    }
}

// With no entry present, all three cases get as far as insertLoginItem, which logs one error:
// twice for a path that writeItem turns down, once for having no program. Asking whether start at
// login is on logs nothing, hence exactly three.
TEST_F(StartupManagerTest, AProgramThatAnEntryCannotHoldOrThatIsNotKnownIsLoggedAndNotClaimed) {
    // A line break cannot be written in an entry; a '%' is written "%%", by which GLib's launchers
    // fail to find the program, so the entry would be skipped at login.
    auto newline = folder.path() / "two\nlines" / "Velmar";
    auto percent = folder.path() / "100%" / "Velmar";
    base::testing::writeFile(newline, "#!/bin/sh\n");
    base::testing::writeFile(percent, "#!/bin/sh\n");
    for (const auto& url :
         std::vector<std::optional<platform::URL>>{platform::URL::fileURL(newline.string()),
                                                   platform::URL::fileURL(percent.string()), std::nullopt}) {
        StartupManager unwritable(url, log);
        EXPECT_FALSE(unwritable.setStartAtLogin(true));
        EXPECT_FALSE(unwritable.isStartAtLoginEnabled());
        EXPECT_FALSE(fs::exists(entry()));
    }
    EXPECT_EQ(log->count(logging::Level::error), 3u);
}

TEST_F(StartupManagerTest, AFolderThatCannotBeWrittenIsLoggedAndNotClaimed) {
    if (::geteuid() == 0) {
        // The superuser writes through folder permissions; make the folder a file instead.
        base::testing::writeFile(autostart(), "not a folder");
    } else {
        // Mode 0500 lets the owner list and enter the folder but not create files in it, so the
        // entry reads as missing and the failure comes from the write.
        fs::create_directories(autostart());
        ::chmod(autostart().c_str(), 0500);
    }
    EXPECT_FALSE(manager.setStartAtLogin(true));
    EXPECT_FALSE(manager.isStartAtLoginEnabled());
    EXPECT_TRUE(log->contains(logging::Level::error, "Could not add the login item"));
    ::chmod(autostart().c_str(), 0700);
}

TEST_F(StartupManagerTest, SomethingUnreadableUnderTheNameIsLeftAloneAndReported) {
    // A folder stands where the entry file belongs, so reading fails instead of finding nothing;
    // having something inside, it could not be deleted by a plain remove either.
    fs::create_directories(entry() / "inside");
    EXPECT_FALSE(manager.setStartAtLogin(true));
    // The snapshot gives the same empty list for a failed read as for no entry. setStartAtLogin
    // looks at the read status before comparing, which is why turning off reports false here
    // instead of "already off".
    EXPECT_TRUE(manager.loginItemsSnapshot().empty());
    EXPECT_FALSE(manager.setStartAtLogin(false)) << "whether it is this application's cannot be told";
    EXPECT_TRUE(log->contains(logging::Level::error, "Could not open the login items"));
    EXPECT_TRUE(fs::is_directory(entry() / "inside"));
}

}  // namespace
}  // namespace velmar
