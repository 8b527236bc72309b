// The installer against a temporary folder tree (a home, machine-wide Applications folders, a
// Trash): what counts as installed, the move and relaunch, and every failure leaving both copies as
// they were and reported as itself.

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

#include "Application/Installer/InApplicationsFolderChecker.h"
#include "Application/Installer/MoveToApplicationsFolder.h"
#include "Application/Installer/MoveToApplicationsFolderIfNecessary.h"
#include "Platform/Files/FileOperations.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/SystemLog.h"
#include "Platform/Headless/HeadlessTestFixture.h"
#include "Platform/Installation/ApplicationFolders.h"
#include "Platform/Installation/DiskImages.h"
#include "Platform/Installation/RunningExecutable.h"
#include "Platform/Installation/Translocation.h"
#include "Platform/Process/Tool.h"
#include "Platform/Security/Authorization.h"
#include "Platform/UI/Windows/Application.h"
#include "Support/Base/Testing/TemporaryFolder.h"
#include "Support/Logging/Testing/RecordingLogger.h"

namespace velmar {
namespace {

namespace fs = std::filesystem;
using platform::security::AuthorizationStatus;

// Bundles made with this identifier count as the same application and may be replaced. Tests that
// need a stranger at the destination use another one.
constexpr const char* kIdentifier = "com.hestovar.Velmar";

// Points the home, the machine-wide folders, the main bundle and the process calls at a temporary
// tree. All of these are global to the test program, so the destructor has to put each back before
// the next test.
class InstallerTest : public platform::headless::HeadlessDesktopTest {
protected:
    // The main bundle is saved here, before a test replaces it, and restored by the destructor.
    InstallerTest() : previousMain_(platform::Bundle::main()) {
        for (const char* name : {"HOME", "XDG_DATA_HOME"}) {
            const char* value = std::getenv(name);
            // An unset variable is stored as empty, distinct from one set to an empty text, so
            // that it can be unset again afterwards.
            environment_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
        }
        ::setenv("HOME", home().c_str(), 1);
        ::setenv("XDG_DATA_HOME", (home() / ".local" / "share").c_str(), 1);
        // From here on the local Applications folder is "machine/Applications" inside the tree,
        // the folder created on the next line.
        platform::installation::setRootForTesting(machine());
        fs::create_directories(machine() / "Applications");
        fs::create_directories(home());
        platform::process::setHooksForTesting(platform::process::Hooks{
            [this](platform::Pid, const std::string& path, const std::vector<std::string>& arguments) {
                // Records a relaunch in place of arranging it, and reports success so that the
                // move carries on to its exit.
                opened.emplace_back(path, arguments);
                return true;
            },
            [this](int status) { exits.push_back(status); },
        });
        platform::ui::Application::reset();
        // Entries of an earlier test would otherwise satisfy logged().
        platform::clearRecentSystemLogEntries();
    }
    ~InstallerTest() override {
        // The hooks, faults, policy and paths are cleared one by one, since each is kept
        // separately by the platform layer.
        platform::process::setHooksForTesting(std::nullopt);
        platform::files::setFaultForTesting({});
        platform::security::Authorization::setPolicyForTesting(std::nullopt);
        platform::installation::setRootForTesting(std::nullopt);
        platform::installation::setRunningExecutableForTesting(std::nullopt);
        platform::installation::setTranslocationsForTesting({});
        platform::installation::setDiskImagesForTesting({});
        platform::Bundle::setMain(previousMain_);
        for (const auto& [name, value] : environment_) {
            value ? ::setenv(name.c_str(), value->c_str(), 1) : ::unsetenv(name.c_str());
        }
    }

    fs::path home() const { return tree.path() / "home"; }
    fs::path machine() const { return tree.path() / "machine"; }
    fs::path localApplications() const { return machine() / "Applications"; }

    // A bundle with an identifier and an executable whose contents tell the copies apart.
    static void makeBundle(const fs::path& path,
                           const std::string& identifier = kIdentifier,
                           const std::string& build = "new") {
        platform::Bundle::create(path.string(), {{"CFBundleIdentifier", platform::Value(identifier)}});
        // The program is named after the bundle: "Velmar.app" holds "Contents/MacOS/Velmar".
        // build() reads the same path, so the text written here tells which copy ended up where.
        base::testing::writeFile(path / "Contents" / "MacOS" / path.stem(), build);
    }
    static std::string build(const fs::path& bundle) {
        return base::testing::readFile(bundle / "Contents" / "MacOS" / bundle.stem());
    }
    // Runs the application from `bundle`: its program is the one in the bundle.
    void runFrom(const fs::path& bundle) {
        // A bundle that a test has already made is kept, contents and all; otherwise a "new" one
        // is created.
        if (!fs::exists(bundle)) {
            makeBundle(bundle);
        }
        platform::Bundle::setMain(*platform::Bundle::atPath(bundle.string()));
        // Set together with the main bundle, because the installer asks both where the bundle is
        // and whether the program runs from it.
        platform::installation::setRunningExecutableForTesting(bundle / "Contents" / "MacOS" / bundle.stem());
    }
    // Runs `program`, whose main bundle is the folder `bundle` (no application folder of its own).
    void runProgram(const fs::path& program, const fs::path& bundle) {
        base::testing::writeFile(program, "the program");
        // Creates just the folder. Without an information list it is a plain directory to the
        // installer.
        fs::create_directories(bundle);
        platform::Bundle::setMain(*platform::Bundle::atPath(bundle.string()));
        platform::installation::setRunningExecutableForTesting(program);
    }
    // Every path under the tree (links not followed) with what each file or link holds.
    std::vector<std::string> everything() const {
        std::vector<std::string> listing;
        for (const auto& entry : fs::recursive_directory_iterator(tree.path())) {
            auto line = fs::relative(entry.path(), tree.path()).string();
            // Links are tested first, because is_regular_file() follows a link and would list a
            // linked file by its contents.
            if (entry.is_symlink()) {
                line += " -> " + fs::read_symlink(entry.path()).string();
            } else if (entry.is_regular_file()) {
                line += ": " + base::testing::readFile(entry.path());
            }
            // Folders are listed too, by path alone, so an empty folder left behind or removed
            // also changes the listing.
            listing.push_back(line);
        }
        // The order in which a directory is walked is unspecified, so two listings can be compared
        // only after sorting.
        std::sort(listing.begin(), listing.end());
        return listing;
    }
    // The move, with the end of the process standing in as an outcome of its own.
    std::string move(bool startAtLogin = false) {
        // In a test the end of the process arrives as an exception, which is turned into text such
        // as "exited 0". Every outcome can then be compared as one string.
        try {
            switch (moveToApplicationsFolder(startAtLogin)) {
                case MoveOutcome::alreadyInstalled:
                    return "alreadyInstalled";
                case MoveOutcome::nothingToMove:
                    return "nothingToMove";
                case MoveOutcome::canceled:
                    return "canceled";
                case MoveOutcome::failed:
                    return "failed";
                // Reached if a finished move or a switch to a running copy returned instead of
                // ending the process; no test expects this text.
                default:
                    return "returned after moving";
            }
        } catch (const platform::process::ProcessExitForTesting& exit) {
            return "exited " + std::to_string(exit.status);
        }
    }
    // Searches for part of a message, so a test need not repeat the whole line.
    bool logged(const std::string& text) const {
        for (const auto& entry : platform::recentSystemLogEntries()) {
            if (entry.message.find(text) != std::string::npos) {
                return true;
            }
        }
        return false;
    }
    // Follows the XDG_DATA_HOME set in the constructor, so it looks into the tree's own Trash and
    // not the real one.
    bool trashed() const {
        return fs::exists(home() / ".local" / "share" / "Trash" / "files" / "Velmar.app");
    }
    // Hidden names are counted as well, so a leftover ".Velmar.app.installing" would raise the
    // number.
    std::size_t folderEntries(const fs::path& folder) const {
        return static_cast<std::size_t>(
            std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
    }

    base::testing::TemporaryFolder tree;
    // The path and arguments of each relaunch that was asked for, in order.
    std::vector<std::pair<std::string, std::vector<std::string>>> opened;
    // The status of each requested end of the process; empty when the move returned normally.
    std::vector<int> exits;

private:
    platform::Bundle previousMain_;
    std::vector<std::pair<std::string, std::optional<std::string>>> environment_;
};

struct PlaceCase {
    std::string name;
    std::string bundle;  // relative to the tree; "~" is the home
    bool installed;
    friend void PrintTo(const PlaceCase& c, std::ostream* os) { *os << c.name; }
};

class InstalledPlaceTest : public InstallerTest, public ::testing::WithParamInterface<PlaceCase> {
protected:
    fs::path place() const {
        auto relative = GetParam().bundle;
        // "~/Applications/Velmar.app" becomes "Applications/Velmar.app" under the home. Both
        // characters are cut off, since a leading slash would make the rest absolute and replace
        // the home altogether.
        return relative.rfind("~/", 0) == 0 ? home() / relative.substr(2) : tree.path() / relative;
    }
};

TEST_P(InstalledPlaceTest, IsInstalledByWholePathComponents) {
    runFrom(place());
    auto checker = InApplicationsFolderChecker(std::make_shared<logging::RecordingLogger>());
    if (GetParam().name != "UserApplications") {  // the checker looks at the local folder only
        EXPECT_EQ(checker.isInstalled(), GetParam().installed);
    }
    // Comes after the checker, because a move that goes through takes the bundle away from the
    // place under test.
    auto outcome = move();
    // Compares a yes or no: a place that is not installed gives "exited 0" here, which differs
    // from "alreadyInstalled" as the case expects.
    EXPECT_EQ(outcome == "alreadyInstalled", GetParam().installed) << outcome;
}

// "Applications Old" begins with the name of a real Applications folder, so a comparison by text
// prefix would wrongly accept it. The "Backup" case is accepted through the name of a folder
// alone.
INSTANTIATE_TEST_SUITE_P(
    Places,
    InstalledPlaceTest,
    ::testing::Values(PlaceCase{"LocalApplications", "machine/Applications/Velmar.app", true},
                      PlaceCase{"UserApplications", "~/Applications/Velmar.app", true},
                      PlaceCase{"AFolderNamedApplicationsElsewhere", "Backup/Applications/Velmar.app", true},
                      PlaceCase{"ASiblingWhoseNameContinues", "machine/Applications Old/Velmar.app", false},
                      PlaceCase{"Downloads", "Downloads/Velmar.app", false}),
    [](const auto& info) { return info.param.name; });

TEST_F(InstallerTest, AMoveCopiesRemovesTheOldCopyAndOpensTheNewOneWithTheFlags) {
    runFrom(tree.path() / "Downloads" / "Velmar.app");
    EXPECT_EQ(move(true), "exited 0");
    auto destination = localApplications() / "Velmar.app";
    // The source was made with the text "new", so this shows that its contents arrived and not
    // merely its name.
    EXPECT_EQ(build(destination), "new");
    EXPECT_FALSE(fs::exists(tree.path() / "Downloads" / "Velmar.app"));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(fs::path(opened[0].first), destination);
    EXPECT_EQ(opened[0].second, (std::vector<std::string>{"-postInstall", "-enableStartAtLogin"}));
    // A staging folder left behind would make this 2.
    EXPECT_EQ(folderEntries(localApplications()), 1u) << "nothing is left beside the copy";
    EXPECT_TRUE(logged("INFO -- Moving myself to the Applications folder"));
}

TEST_F(InstallerTest, WithoutStartAtLoginOnlyThePostInstallFlagIsPassed) {
    runFrom(tree.path() / "Downloads" / "Velmar.app");
    EXPECT_EQ(move(false), "exited 0");
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].second, (std::vector<std::string>{"-postInstall"}));
}

TEST_F(InstallerTest, AnEarlierCopyOfThisApplicationGoesToTheTrash) {
    // Same identifier and no running process at that path, so the installer may replace it.
    makeBundle(localApplications() / "Velmar.app", kIdentifier, "old");
    runFrom(tree.path() / "Downloads" / "Velmar.app");
    EXPECT_EQ(move(), "exited 0");
    EXPECT_EQ(build(localApplications() / "Velmar.app"), "new");
    EXPECT_TRUE(trashed());
}

TEST_F(InstallerTest, AnotherApplicationAtTheDestinationIsNeverReplaced) {
    // A different identifier under the same file name: the name alone must not permit a
    // replacement.
    makeBundle(localApplications() / "Velmar.app", "com.example.other", "other");
    runFrom(tree.path() / "Downloads" / "Velmar.app");
    EXPECT_EQ(move(), "failed");
    EXPECT_EQ(build(localApplications() / "Velmar.app"), "other");
    EXPECT_TRUE(fs::exists(tree.path() / "Downloads" / "Velmar.app"));
    EXPECT_FALSE(trashed());
    EXPECT_TRUE(opened.empty());
    // The first attempt changed nothing, so the same situation can be tried again through the
    // service, where the refusal becomes an unknown error.
    EXPECT_EQ(MoveToApplicationsFolder().install({InstallsApplicationOption::startAtLogin}),
              InstallsApplicationResult::unknownError);
}

TEST_F(InstallerTest, ACopyRunningAtTheDestinationIsBroughtForwardInstead) {
    makeBundle(localApplications() / "Velmar.app", kIdentifier, "old");
    platform::headless::ApplicationSpec running;
    running.name = "Velmar";
    running.bundleIdentifier = kIdentifier;
    running.bundleURL =
        platform::URL::fileURL((localApplications() / "Velmar.app").string()).absoluteString();
    // Started in the background, so that being frontmost at the end is the installer's doing.
    running.activate = false;
    auto pid = desktop.launch(running);
    runFrom(tree.path() / "Downloads" / "Velmar.app");
    EXPECT_EQ(move(), "exited 0");
    // Still the old contents: switching to the running copy does not install the newer one, and
    // the source stays as well.
    EXPECT_EQ(build(localApplications() / "Velmar.app"), "old");
    EXPECT_TRUE(fs::exists(tree.path() / "Downloads" / "Velmar.app"));
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(logged("INFO -- Switching to an already running version"));
    // The installer may first activate its own application, so this also shows that the running
    // copy was brought forward after that.
    EXPECT_EQ(desktop.frontmostPid(), pid);
}

// Names the file operation that is made to fail; the set-up and the expectations are the same for
// each case.
struct FaultCase {
    std::string name;
    platform::files::Operation operation;
    friend void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }
};

class InstallFaultTest : public InstallerTest, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(InstallFaultTest, AFailureLeavesBothCopiesAsTheyWereAndIsReportedAsItself) {
    makeBundle(localApplications() / "Velmar.app", kIdentifier, "old");
    runFrom(tree.path() / "Downloads" / "Velmar.app");
    auto operation = GetParam().operation;
    // Only the first such operation fails: putting things back must still work.
    auto failed = std::make_shared<bool>(false);
    // The flag is shared between the hook and the test, so the test can arm the same fault again
    // further down. An empty result lets an operation go ahead.
    platform::files::setFaultForTesting([operation, failed](platform::files::Operation op, const fs::path&) {
        if (op != operation || *failed) {
            return std::optional<std::string>();
        }
        *failed = true;
        return std::optional<std::string>("disk full");
    });
    EXPECT_EQ(move(), "failed");
    // For the failed rename this needs a second rename, from the Trash back to the destination. It
    // succeeds because the fault strikes once.
    EXPECT_EQ(build(localApplications() / "Velmar.app"), "old");
    EXPECT_EQ(build(tree.path() / "Downloads" / "Velmar.app"), "new");
    EXPECT_EQ(folderEntries(localApplications()), 1u) << "no half-made copy is left";
    EXPECT_TRUE(opened.empty()) << "nothing is opened";
    // A failure returns to the caller and does not end the process, so the application goes on
    // running from its old place.
    EXPECT_TRUE(exits.empty());
    *failed = false;  // the same failure again, through the onboarding's service
    EXPECT_EQ(MoveToApplicationsFolder().install({}), InstallsApplicationResult::unknownError);
}

// The three cases follow the steps of the copy without rights: making the staged copy, clearing
// the destination, and renaming into place. Each leaves a different amount to undo.
INSTANTIATE_TEST_SUITE_P(
    Faults,
    InstallFaultTest,
    ::testing::Values(FaultCase{"Copy", platform::files::Operation::copy},
                      FaultCase{"TrashingTheEarlierCopy", platform::files::Operation::trash},
                      FaultCase{"MovingTheCopyIntoPlace", platform::files::Operation::rename}),
    [](const auto& info) { return info.param.name; });

TEST_F(InstallerTest, ANestedCopyIsCopiedAndLeftInPlace) {
    // The path contains "Applications", so without the check for nesting this would be taken as
    // already installed.
    auto nested = localApplications() / "Host.app" / "Contents" / "Helpers" / "Velmar.app";
    runFrom(nested);
    EXPECT_EQ(move(), "exited 0");
    EXPECT_TRUE(fs::exists(localApplications() / "Velmar.app"));
    // Deleting the nested copy would damage "Host.app", so it has to survive the move.
    EXPECT_TRUE(fs::exists(nested));
    // No disk image is involved here, so none may be asked to detach.
    EXPECT_TRUE(platform::installation::detachRequestsForTesting().empty());
}

TEST_F(InstallerTest, ACopyOnADiskImageStaysAndTheImageIsDetached) {
    auto volume = tree.path() / "Volumes" / "Velmar";
    // Declares the volume as a mounted image with its device; the installer finds it through the
    // folder that holds the bundle.
    platform::installation::setDiskImagesForTesting({{volume, "/dev/disk4"}});
    runFrom(volume / "Velmar.app");
    EXPECT_EQ(move(), "exited 0");
    EXPECT_TRUE(fs::exists(volume / "Velmar.app"));
    // One request, naming the device and not the folder where it is mounted.
    EXPECT_EQ(platform::installation::detachRequestsForTesting(), std::vector<std::string>{"/dev/disk4"});
}

TEST_F(InstallerTest, ATranslocatedLaunchCopiesFromAndRemovesTheOriginal) {
    auto original = tree.path() / "Downloads" / "Velmar.app";
    auto translocated = tree.path() / "AppTranslocation" / "A1B2" / "d" / "Velmar.app";
    makeBundle(original);
    // Different contents in the two bundles reveal which was copied: "new" at the destination
    // means the original, "translocated" would mean the temporary one.
    makeBundle(translocated, kIdentifier, "translocated");
    platform::installation::setTranslocationsForTesting({{translocated, original}});
    runFrom(translocated);
    EXPECT_EQ(move(), "exited 0");
    EXPECT_EQ(build(localApplications() / "Velmar.app"), "new");
    // The original is removed as the old copy would be in an ordinary move.
    EXPECT_FALSE(fs::exists(original));
    EXPECT_TRUE(logged("Security says bundle is Translocated from"));
}

TEST_F(InstallerTest, TheUsersApplicationsFolderIsUsedOnlyWhenItHoldsAnApplication) {
    // An empty folder at first: it exists but holds no application, so the local folder is chosen.
    fs::create_directories(home() / "Applications");
    runFrom(tree.path() / "Downloads" / "Velmar.app");
    EXPECT_EQ(move(), "exited 0");
    EXPECT_TRUE(fs::exists(localApplications() / "Velmar.app"));

    // Clears the result of the first half, so that no earlier copy is left in the local folder for
    // the second.
    fs::remove_all(localApplications() / "Velmar.app");
    // Any "*.app" directly inside is enough to make the user's folder the destination, even one of
    // another application.
    makeBundle(home() / "Applications" / "Other.app", "com.example.other");
    // The first move deleted this bundle, so the call makes it anew.
    runFrom(tree.path() / "Downloads" / "Velmar.app");
    EXPECT_EQ(move(), "exited 0");
    EXPECT_TRUE(fs::exists(home() / "Applications" / "Velmar.app"));
}

// Pairs an answer to the request for rights with what the move returns, what it logs and what the
// onboarding's service makes of it.
struct RightsCase {
    std::string name;
    AuthorizationStatus answer;
    std::string outcome;
    std::string logLine;
    InstallsApplicationResult result;
    friend void PrintTo(const RightsCase& c, std::ostream* os) { *os << c.name; }
};

class AdministratorRightsTest : public InstallerTest, public ::testing::WithParamInterface<RightsCase> {};

TEST_P(AdministratorRightsTest, AFolderThatIsNotWritableNeedsTheRights) {
    const auto& c = GetParam();
    makeBundle(localApplications() / "Velmar.app", kIdentifier, "old");
    runFrom(tree.path() / "Downloads" / "Velmar.app");
    auto applications = localApplications();
    platform::files::setFaultForTesting([applications](platform::files::Operation op, const fs::path& path) {
        // Only the folder itself is reported as not writable; the copy inside still is. The
        // installer passes the folder with links resolved, so the comparison needs a temporary
        // path without links.
        bool locked = op == platform::files::Operation::checkWritable && path == applications;
        return locked ? std::optional<std::string>("read-only") : std::nullopt;
    });
    platform::security::Authorization::setPolicyForTesting(c.answer);
    EXPECT_EQ(move(), c.outcome);
    EXPECT_TRUE(logged(c.logLine)) << c.logLine;
    // A refusal must leave the old copy in place, and a grant must have replaced it.
    EXPECT_EQ(build(localApplications() / "Velmar.app"),
              c.answer == AuthorizationStatus::granted ? "new" : "old");
    // With rights, the copy made in advance and the old one set aside both get hidden names in
    // this folder; neither may remain.
    EXPECT_EQ(folderEntries(localApplications()), 1u);
    // A granted move has already removed the source bundle, so the second attempt is made for the
    // two refusals alone.
    if (c.answer != AuthorizationStatus::granted) {
        EXPECT_EQ(MoveToApplicationsFolder().install({}), c.result);
    }
}

// A cancel and a denial both stop before any tool runs, yet must stay apart: the first is the
// user's decision, the second a failure.
INSTANTIATE_TEST_SUITE_P(
    Answers,
    AdministratorRightsTest,
    ::testing::Values(RightsCase{"Granted", AuthorizationStatus::granted, "exited 0", "INFO -- Moving myself",
                                 InstallsApplicationResult::success},
                      RightsCase{"Canceled", AuthorizationStatus::canceled, "canceled",
                                 "INFO -- Not moving because user canceled authorization",
                                 InstallsApplicationResult::userAuthorizationCanceled},
                      RightsCase{"Denied", AuthorizationStatus::denied, "failed",
                                 "ERROR -- Could not copy myself to /Applications with authorization",
                                 InstallsApplicationResult::unknownError}),
    [](const auto& info) { return info.param.name; });

TEST_F(InstallerTest, APathWithQuotesAndSpacesIsCopiedAsItIs) {
    // A shell reading this path would stumble over the quotes or run the command in the brackets,
    // which creates a file named "pwned".
    auto folder = tree.path() / "Down'loads $(touch pwned) \"x\"";
    runFrom(folder / "Velmar.app");
    // Reports everything as not writable, which forces the copy with rights. That is the way in
    // which paths are handed to external tools.
    platform::files::setFaultForTesting([](platform::files::Operation op, const fs::path&) {
        return op == platform::files::Operation::checkWritable ? std::optional<std::string>("read-only")
                                                               : std::nullopt;
    });
    platform::security::Authorization::setPolicyForTesting(AuthorizationStatus::granted);
    EXPECT_EQ(move(), "exited 0");
    EXPECT_EQ(build(localApplications() / "Velmar.app"), "new");
    EXPECT_FALSE(fs::exists(tree.path() / "pwned"));
    // A command run by a shell would leave its file in the current folder, so that is checked
    // along with the tree.
    EXPECT_FALSE(fs::exists("pwned"));
}

// Where the program runs when it has no application folder of its own; every one of them with an
// application in the user's Applications folder and a writable local one, where a move would go.
struct NotAnApplicationCase {
    std::string name;
    std::string program;  // relative to the tree
    std::string bundle;   // the main bundle, relative to the tree
    bool infoList;        // the main bundle has an information list with this application's identifier
    friend void PrintTo(const NotAnApplicationCase& c, std::ostream* os) { *os << c.name; }
};

class NotAnApplicationTest : public InstallerTest,
                             public ::testing::WithParamInterface<NotAnApplicationCase> {};

TEST_P(NotAnApplicationTest, HasNothingToMoveCountsAsInstalledAndTouchesNothing) {
    const auto& c = GetParam();
    // Makes the user's folder a valid destination, so the refusal cannot come from having nowhere
    // to go.
    makeBundle(home() / "Applications" / "Other.app", "com.example.other");
    // Files lying beside the program that a move of the whole folder would take along; the listing
    // below would show their loss.
    base::testing::writeFile(tree.path() / "build" / "CMakeCache.txt", "the build's settings");
    base::testing::writeFile(tree.path() / "build" / "Main" / "CMakeFiles" / "rules", "how to build");
    base::testing::writeFile(tree.path() / "usr" / "local" / "bin" / "other-tool", "another program");
    runProgram(tree.path() / c.program, tree.path() / c.bundle);
    if (c.infoList) {
        platform::Bundle::create((tree.path() / c.bundle).string(),
                                 {{"CFBundleIdentifier", platform::Value(std::string(kIdentifier))}});
        // The main bundle was set before its information list existed, so it is loaded again with
        // the identifier in place.
        platform::Bundle::setMain(*platform::Bundle::atPath((tree.path() / c.bundle).string()));
    }
    // Taken after all the preparation, so a later difference can come only from the calls under
    // test.
    const auto before = everything();

    EXPECT_EQ(move(true), "nothingToMove");
    // The plain C entry returns true here, the same answer as for an application already
    // installed.
    EXPECT_TRUE(MoveToApplicationsFolderIfNecessary(true)) << "nothing to do is no failure";
    // The service has no result of its own for this case, and onboarding can go on as after a
    // success.
    EXPECT_EQ(MoveToApplicationsFolder().install({InstallsApplicationOption::startAtLogin}),
              InstallsApplicationResult::success);
    auto log = std::make_shared<logging::RecordingLogger>();
    EXPECT_TRUE(InApplicationsFolderChecker(log).isInstalled()) << "the end pages do not offer the move";
    EXPECT_TRUE(log->contains(logging::Level::debug, "nothing to move"));

    EXPECT_EQ(everything(), before) << "nothing moved, trashed or deleted";
    EXPECT_FALSE(fs::exists(home() / ".local" / "share" / "Trash"));
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(exits.empty());
    // The reason in the log names the main bundle's folder.
    EXPECT_TRUE(logged("INFO -- Not moving: nothing to move, '" + (tree.path() / c.bundle).string()));
}

// The cases rule out one clue at a time: an information list without an ".app" folder, a proper
// application bundle from which the program does not run, and an ".app" name around a build
// without a list.
INSTANTIATE_TEST_SUITE_P(
    Places,
    NotAnApplicationTest,
    ::testing::Values(NotAnApplicationCase{"ABuildTree", "build/Main/Velmar", "build/Main", false},
                      NotAnApplicationCase{"AnInstalledProgram", "usr/local/bin/Velmar", "usr/local/bin",
                                           false},
                      NotAnApplicationCase{"AFolderOfResourcesWithAnInformationList", "usr/local/bin/Velmar",
                                           "usr/local/share/velmar", true},
                      NotAnApplicationCase{"AnApplicationFolderTheProgramDoesNotRunFrom", "build/Main/Velmar",
                                           "Downloads/Velmar.app", true},
                      NotAnApplicationCase{"AFolderNamedLikeAnApplicationHoldingTheBuild",
                                           "src/Velmar.app/build/Main/Velmar", "src/Velmar.app", false}),
    [](const auto& info) { return info.param.name; });

TEST_F(InstallerTest, ALinkToAnApplicationFolderIsNotMoved) {
    makeBundle(tree.path() / "Opt" / "Velmar.app");
    fs::create_directories(tree.path() / "Downloads");
    fs::create_directory_symlink(tree.path() / "Opt" / "Velmar.app",
                                 tree.path() / "Downloads" / "Velmar.app");
    // Set by hand and not through runFrom(), which would place the program under the link as well.
    // Here the bundle is named by the link while the program has its real path.
    platform::Bundle::setMain(*platform::Bundle::atPath((tree.path() / "Downloads" / "Velmar.app").string()));
    platform::installation::setRunningExecutableForTesting(tree.path() / "Opt" / "Velmar.app" / "Contents" /
                                                           "MacOS" / "Velmar");
    const auto before = everything();
    EXPECT_EQ(move(), "nothingToMove");
    // The listing records links with their targets, so it shows that the link and the folder
    // behind it are both untouched.
    EXPECT_EQ(everything(), before);
    EXPECT_TRUE(opened.empty());
}

// An Applications folder reached through a link: the application already is where a move would put
// it, and must never be moved onto itself (which would trash it and then delete the fresh copy).
struct LinkedFolderCase {
    std::string name;
    bool usersFolder;  // the link is ~/Applications (holding another application), else /Applications
    friend void PrintTo(const LinkedFolderCase& c, std::ostream* os) { *os << c.name; }
};

class LinkedApplicationsFolderTest : public InstallerTest,
                                     public ::testing::WithParamInterface<LinkedFolderCase> {};

TEST_P(LinkedApplicationsFolderTest, TheApplicationThereIsInstalledAndNeverMovedOntoItself) {
    const auto real = tree.path() / "Volumes" / "Apps";
    const auto link = GetParam().usersFolder ? home() / "Applications" : localApplications();
    fs::create_directories(real);
    // The fixture has already created the local folder, which must go before a link can take its
    // name. For the user's folder there is nothing to remove, and that is no error.
    fs::remove_all(link);
    fs::create_directory_symlink(real, link);
    if (GetParam().usersFolder) {
        // Without another application inside, the user's folder would be passed over as a
        // destination and the case would not test the link.
        makeBundle(real / "Other.app", "com.example.other");
    }
    makeBundle(real / "Velmar.app", kIdentifier, "installed");
    // The path as written ends in "Volumes/Apps/Velmar.app" and has no "Applications" in it, so
    // the place can be recognised only by resolving the link.
    runFrom(real / "Velmar.app");
    const auto before = everything();

    EXPECT_EQ(move(true), "alreadyInstalled");
    EXPECT_TRUE(MoveToApplicationsFolderIfNecessary(true));
    if (!GetParam().usersFolder) {  // the checker looks at the local folder only
        EXPECT_TRUE(InApplicationsFolderChecker(std::make_shared<logging::RecordingLogger>()).isInstalled());
    }
    EXPECT_EQ(everything(), before) << "nothing moved, trashed or deleted";
    // Other contents than the default "new", so a fresh copy could not pass for the installed one.
    EXPECT_EQ(build(real / "Velmar.app"), "installed");
    EXPECT_FALSE(fs::exists(home() / ".local" / "share" / "Trash"));
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(exits.empty());
}

// The two links lead to different destinations: the local folder is the fallback, while the user's
// is chosen for the application it holds.
INSTANTIATE_TEST_SUITE_P(Links,
                         LinkedApplicationsFolderTest,
                         ::testing::Values(LinkedFolderCase{"LocalFolder", false},
                                           LinkedFolderCase{"UsersFolder", true}),
                         [](const auto& info) { return info.param.name; });

TEST_F(InstallerTest, ACopyHeldInsideTheDestinationIsNotMovedOverItself) {
    auto outer = localApplications() / "Velmar.app";
    makeBundle(outer, kIdentifier, "outer");
    // Being nested, the inner copy is not accepted as installed. It has the same file name as the
    // outer one, so the destination worked out for it is the very bundle that contains it.
    auto inner = outer / "Contents" / "Velmar.app";
    runFrom(inner);
    const auto before = everything();
    // Nested in a bundle inside an Applications folder: the move routine would move it, to `outer`.
    EXPECT_EQ(move(), "failed");
    // Replacing the outer bundle would have sent the inner one to the Trash with it, so nothing at
    // all may have changed.
    EXPECT_EQ(everything(), before);
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(logged("hold one another"));
}

}  // namespace
}  // namespace velmar
