// The base directories as the environment names them: a variable counts only with an absolute
// path; unset, empty or relative ones take their defaults under the home folder; lists drop their
// relative entries and fall back only when unset or empty.

#include "Platform/Foundation/BaseDirectories.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <string>

namespace platform {
namespace {

namespace fs = std::filesystem;

// Environment saves, sets and restores just these names. A variable missing here would be ignored
// when a test gives it a value, and would leak in from the machine running the tests.
const char* const kVariables[] = {"HOME",           "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_STATE_HOME",
                                  "XDG_CACHE_HOME", "XDG_DATA_DIRS", "XDG_CONFIG_DIRS"};

using Values = std::map<std::string, std::optional<std::string>>;

// Sets the variables named (nullopt: unset) and unsets the others; puts them all back after.
class Environment {
public:
    explicit Environment(const Values& values) {
        for (const char* name : kVariables) {
            const char* value = std::getenv(name);
            // The value is copied before the variable is changed, since setenv and unsetenv may
            // invalidate the pointer that getenv returned.
            saved_[name] = value ? std::optional<std::string>(value) : std::nullopt;
            auto given = values.find(name);
            // A name that is absent and one given as nullopt both end up unset. An empty string is
            // set as such, which keeps "empty" and "unset" apart as cases.
            if (given != values.end() && given->second) {
                ::setenv(name, given->second->c_str(), 1);
            } else {
                ::unsetenv(name);
            }
        }
    }
    ~Environment() {
        for (const auto& [name, value] : saved_) {
            // No saved value means the variable did not exist before, so it is removed again
            // rather than set to an empty string.
            value ? ::setenv(name.c_str(), value->c_str(), 1) : ::unsetenv(name.c_str());
        }
    }

private:
    std::map<std::string, std::optional<std::string>> saved_;
};

// Looks up the account on the machine running the test, so the expected home is not tied to one
// user. It gives nothing when the account has no absolute home folder.
std::optional<fs::path> accountHome() {
    const passwd* entry = ::getpwuid(::getuid());
    if (entry == nullptr || entry->pw_dir == nullptr || entry->pw_dir[0] != '/') {
        return std::nullopt;
    }
    return fs::path(entry->pw_dir);
}

TEST(BaseDirectories, AUserFolderIsItsVariableWhenAbsoluteElseItsDefaultUnderHome) {
    struct Case {
        std::string name;
        std::optional<std::string> value;  // of every XDG_*_HOME
        std::optional<std::string> home;
        std::optional<fs::path> dataHome, configHome, stateHome, cacheHome;
    };
    // One value goes to all four variables, so each row checks four folders. Empty and relative
    // values must give the same defaults as an unset one, while an absolute value is taken as it
    // is, whether or not HOME is set.
    const std::vector<Case> cases = {
        {"set", "/x", "/home/zoe", fs::path("/x"), fs::path("/x"), fs::path("/x"), fs::path("/x")},
        {"unset", std::nullopt, "/home/zoe", fs::path("/home/zoe/.local/share"),
         fs::path("/home/zoe/.config"), fs::path("/home/zoe/.local/state"), fs::path("/home/zoe/.cache")},
        {"empty", "", "/home/zoe", fs::path("/home/zoe/.local/share"), fs::path("/home/zoe/.config"),
         fs::path("/home/zoe/.local/state"), fs::path("/home/zoe/.cache")},
        {"relative", "relative/x", "/home/zoe", fs::path("/home/zoe/.local/share"),
         fs::path("/home/zoe/.config"), fs::path("/home/zoe/.local/state"), fs::path("/home/zoe/.cache")},
        {"set, without a home", "/x", std::nullopt, fs::path("/x"), fs::path("/x"), fs::path("/x"),
         fs::path("/x")},
    };
    for (const auto& c : cases) {
        // Lives for one pass of the loop: the old values are back before the next case saves them
        // again. The two list variables are not named, so they are unset meanwhile.
        Environment environment({{"HOME", c.home},
                                 {"XDG_DATA_HOME", c.value},
                                 {"XDG_CONFIG_HOME", c.value},
                                 {"XDG_STATE_HOME", c.value},
                                 {"XDG_CACHE_HOME", c.value}});
        const BaseDirectories directories = baseDirectories();
        EXPECT_EQ(directories.dataHome, c.dataHome) << c.name;
        EXPECT_EQ(directories.configHome, c.configHome) << c.name;
        EXPECT_EQ(directories.stateHome, c.stateHome) << c.name;
        EXPECT_EQ(directories.cacheHome, c.cacheHome) << c.name;
    }
}

TEST(BaseDirectories, TheHomeIsHomeWhenAbsoluteElseTheAccountsHomeFolder) {
    // Unset, empty and relative are the three ways HOME can fail to count, and each must lead to
    // the account's folder.
    for (const std::optional<std::string>& home :
         {std::optional<std::string>(), std::optional<std::string>(""), std::optional<std::string>("zoe")}) {
        Environment environment(Values{{"HOME", home}});
        const BaseDirectories directories = baseDirectories();
        EXPECT_EQ(directories.home, accountHome()) << home.value_or("(unset)");
        // The home found through the account must also serve as the base for the user folders, not
        // just be reported.
        EXPECT_EQ(directories.configHome,
                  accountHome() ? std::optional(*accountHome() / ".config") : std::nullopt)
            << home.value_or("(unset)");
    }
    Environment environment(Values{{"HOME", "/home/zoe"}});
    EXPECT_EQ(baseDirectories().home, fs::path("/home/zoe"));
}

TEST(BaseDirectories, AFolderListDropsRelativeEntriesAndFallsBackOnlyWhenUnsetOrEmpty) {
    using Folders = std::vector<fs::path>;
    struct Case {
        std::string name;
        std::optional<std::string> value;  // of XDG_DATA_DIRS and XDG_CONFIG_DIRS
        Folders dataDirs, configDirs;
    };
    // In "rel:/a::./b:/b:" the entries are "rel", "/a", an empty one, "./b" and "/b"; only the two
    // that start with a slash stay, in their order. With only relative entries the list is empty
    // and the defaults do not come back.
    const std::vector<Case> cases = {
        {"unset", std::nullopt, {"/usr/local/share", "/usr/share"}, {"/etc/xdg"}},
        {"empty", "", {"/usr/local/share", "/usr/share"}, {"/etc/xdg"}},
        {"set", "/a:/b", {"/a", "/b"}, {"/a", "/b"}},
        {"relative and empty entries", "rel:/a::./b:/b:", {"/a", "/b"}, {"/a", "/b"}},
        {"only relative entries", "rel:x", {}, {}},
    };
    for (const auto& c : cases) {
        Environment environment(
            {{"HOME", "/home/zoe"}, {"XDG_DATA_DIRS", c.value}, {"XDG_CONFIG_DIRS", c.value}});
        const BaseDirectories directories = baseDirectories();
        EXPECT_EQ(directories.dataDirs, c.dataDirs) << c.name;
        EXPECT_EQ(directories.configDirs, c.configDirs) << c.name;
    }
    // XDG_DATA_HOME is unset here, so the first folder searched comes from the default under HOME.
    // The two absolute entries follow, and the relative one leaves no gap.
    Environment environment({{"HOME", "/home/zoe"}, {"XDG_DATA_DIRS", "/a:rel:/b"}});
    EXPECT_EQ(baseDirectories().dataSearchPath("icons"),
              (Folders{"/home/zoe/.local/share/icons", "/a/icons", "/b/icons"}));
}

}  // namespace
}  // namespace platform
