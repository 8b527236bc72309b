// Velmar's bundle: its resources folder found beside the executable (installed) or in the build
// tree, and the same identity whether the resources folder itself is the bundle (a run on X11) or a
// bundle is laid out from it (the headless session's application folder).

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "Application/About/ApplicationIconRetriever.h"
#include "Application/About/MainBundleCopyrightRetriever.h"
#include "Application/About/MainBundleNameRetriever.h"
#include "Application/About/MainBundleVersionRetriever.h"
#include "Application/About/PlistLibrariesRetriever.h"
#include "Main/ProgramBundle.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/PropertyList.h"
#include "Platform/UI/Images/Image.h"
#include "Support/Base/Testing/TemporaryFolder.h"
#include "Support/Logging/Testing/RecordingLogger.h"

namespace velmar {
namespace {

namespace fs = std::filesystem;
using base::testing::TemporaryFolder;
using base::testing::writeFile;

// Everything the About window and the libraries window show, read as they read it.
struct ShownIdentity {
    std::string name;
    std::string version;
    std::string copyright;
    // Stays 0 when there is no icon or it has no bitmap, so an absent icon fails the width check
    // instead of crashing the test.
    int iconPixelsWide = 0;
    std::size_t libraries = 0;
    platform::Value::Dictionary info;
};

// Reads whatever main bundle is set at the moment of the call and keeps the values, so a result
// taken before a switch of bundles can be compared with one taken after it.
ShownIdentity shownIdentity() {
    ShownIdentity shown;
    shown.name = MainBundleNameRetriever().getName();
    shown.version = MainBundleVersionRetriever().getVersion();
    shown.copyright = MainBundleCopyrightRetriever().getCopyright();
    if (auto icon = ApplicationIconRetriever().getIcon(); icon && icon->bitmap()) {
        shown.iconPixelsWide = icon->bitmap()->pixelsWide();
    }
    shown.libraries = PlistLibrariesRetriever(std::make_shared<logging::RecordingLogger>()).getLibraries().size();
    shown.info = platform::Bundle::main().infoDictionary();
    return shown;
}

// The main bundle and the library registry belong to the whole process. The fixture therefore
// remembers the main bundle before the test body runs and puts it back afterwards, so that tests
// do not see each other's bundle.
class ProgramBundleTest : public ::testing::Test {
protected:
    ProgramBundleTest() : mainBefore_(platform::Bundle::main()) {}
    ~ProgramBundleTest() override {
        // The destructor body runs before the members are destroyed, so the main bundle has
        // stopped pointing into the temporary folder by the time temporary_ goes.
        platform::Bundle::setMain(mainBefore_);
        platform::Bundle::unregisterLibrary("Application");
    }

    const fs::path& folder() const { return temporary_.path(); }

    // A resources folder with Velmar's information list and the files it names.
    fs::path fakeResources(const fs::path& where, const std::string& identifier = programBundleIdentifier) {
        // The icon entry matters: it is what makes useProgramBundle demand velmar.png, which the
        // case without an icon relies on.
        platform::Value::Dictionary info{{"CFBundleIdentifier", platform::Value(identifier)},
                                         {"CFBundleName", platform::Value(std::string("Velmar"))},
                                         {"CFBundleIconFile", platform::Value(std::string("velmar.png"))}};
        fs::create_directories(where / "Application");
        // EXPECT rather than ASSERT, since a fatal assertion returns without a value and cannot
        // stand in a function that returns a path.
        EXPECT_TRUE(platform::writePropertyListFile(platform::Value(info), (where / "Info.plist").string()));
        writeFile(where / "Libraries.plist", "<plist version=\"1.0\"><array/></plist>");
        // The icon's contents are only copied as bytes by the code under test, not decoded, so
        // plain text will do.
        writeFile(where / "velmar.png", "not read here");
        return where;
    }

private:
    TemporaryFolder temporary_;
    platform::Bundle mainBefore_;
};

// One arrangement of folders and the place the search must settle on. The flags are independent,
// so a row can hold a list in both places and show which one wins.
struct LocateCase {
    const char* name;
    bool installed;     // <prefix>/share/velmar holds an information list
    bool buildTree;     // the fallback does
    bool hasExecutable; // the executable's path is known
    const char* found;  // "installed", "build tree" or "none"
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name where it would
// otherwise dump the bytes of the struct.
void PrintTo(const LocateCase& c, std::ostream* os) {
    *os << c.name;
}

class LocateProgramResourcesTest : public ProgramBundleTest, public ::testing::WithParamInterface<LocateCase> {};

TEST_P(LocateProgramResourcesTest, PrefersTheFolderBesideTheExecutableThenTheBuildTree) {
    const auto& c = GetParam();
    const fs::path prefix = folder() / "prefix";
    fs::create_directories(prefix / "bin");
    // Made in every case, even when no list is put into it, so that the row
    // ShareFolderWithoutInformationList tests a folder that exists but does not qualify.
    fs::create_directories(prefix / "share" / "velmar");
    if (c.installed) {
        fakeResources(prefix / "share" / "velmar");
    }
    const fs::path buildTree = folder() / "build" / "share" / "velmar";
    if (c.buildTree) {
        fakeResources(buildTree);
    }
    // No file is made at bin/Velmar: the search uses only the parent of that path. An empty path
    // stands for an executable that could not be determined.
    auto found = locateProgramResources(c.hasExecutable ? prefix / "bin" / "Velmar" : fs::path(), buildTree);
    const std::string expected = c.found;
    if (expected == "none") {
        // The streamed text is evaluated only when the expectation fails, which is exactly when
        // found holds a value to dereference.
        EXPECT_FALSE(found.has_value()) << found->string();
    } else {
        ASSERT_TRUE(found.has_value());
        EXPECT_EQ(found->string(), (expected == "installed" ? prefix / "share" / "velmar" : buildTree).string());
    }
}

// In UnknownExecutable both folders hold a list, yet the build tree must win, because without an
// executable there is no path from which to reach the installed one. In Installed the same two
// lists exist and the one beside the executable wins.
INSTANTIATE_TEST_SUITE_P(
    Layouts, LocateProgramResourcesTest,
    ::testing::Values(LocateCase{"Installed", true, true, true, "installed"},
                      LocateCase{"InstalledWithoutBuildTree", true, false, true, "installed"},
                      LocateCase{"ShareFolderWithoutInformationList", false, true, true, "build tree"},
                      LocateCase{"UnknownExecutable", true, true, false, "build tree"},
                      LocateCase{"Neither", false, false, true, "none"}),
    [](const auto& info) { return std::string(info.param.name); });

// Uses the resources the build really laid out, not the fake ones, and switches the bundle twice
// within one process to compare what is shown.
TEST_F(ProgramBundleTest, OnX11TheResourcesFolderIsTheBundleAndShowsWhatTheSessionShows) {
    auto resources = programResources();
    ASSERT_TRUE(resources.has_value()) << "the build lays out share/velmar";
    EXPECT_EQ(resources->string(), fs::path(VELMAR_BUILD_RESOURCES_DIR).lexically_normal().string())
        << "the build tree lays out the same folder as an installed program has";

    // X11: the resources folder is the bundle; nothing is laid out anywhere.
    ASSERT_EQ(useProgramBundle(*resources, std::nullopt), std::nullopt);
    EXPECT_EQ(platform::Bundle::main().path(), resources->string());
    EXPECT_NE(fs::path(platform::Bundle::main().path()).extension(), ".app")
        << "not an application folder of its own: the installer has nothing to move";
    // Must be taken before the second useProgramBundle call, which replaces the main bundle these
    // values are read from.
    const ShownIdentity x11 = shownIdentity();
    // The glyph is looked up in the registered library and not in the main bundle, so this also
    // proves that "Application" was registered.
    auto glyph = platform::ui::Image::named("menubar", platform::Bundle::forLibrary("Application"));
    EXPECT_TRUE(glyph && glyph->isValid()) << "the status item's glyph";
    EXPECT_TRUE(platform::Bundle::forLibrary("Application").pathForResource("PostOnboardingInstalled", "html"));

    // The session: a bundle in its application folder, laid out from the same resources.
    const fs::path application = folder() / "Applications" / "Velmar.app";
    ASSERT_EQ(useProgramBundle(*resources, application), std::nullopt);
    EXPECT_EQ(platform::Bundle::main().path(), application.string());
    const ShownIdentity session = shownIdentity();

    EXPECT_EQ(x11.name, "Velmar");
    EXPECT_EQ(x11.version, VELMAR_VERSION);
    EXPECT_EQ(x11.copyright, "Copyright © 2026 Hestovar. All rights reserved.");
    EXPECT_EQ(x11.iconPixelsWide, 128) << "Velmar's own icon, not the generic square";
    EXPECT_GT(x11.libraries, 10u);
    ASSERT_TRUE(x11.info.count("VelmarAppcastURL"));
    // The feed's address is a file URL into the resources folder. It is copied along with the
    // list, so the laid-out bundle still names the feed in that folder and not a copy of its own.
    EXPECT_EQ(x11.info.at("VelmarAppcastURL"),
              platform::Value(platform::URL::fileURL((*resources / "appcast.json").string()).absoluteString()));

    EXPECT_EQ(session.name, x11.name);
    EXPECT_EQ(session.version, x11.version);
    EXPECT_EQ(session.copyright, x11.copyright);
    EXPECT_EQ(session.iconPixelsWide, x11.iconPixelsWide);
    EXPECT_EQ(session.libraries, x11.libraries);
    // Comparing the whole dictionary also covers the keys that have no expectation of their own
    // above.
    EXPECT_EQ(session.info, x11.info);
}

// Counts clearly dark and clearly light pixels separately, so a glyph drawn in a single shade
// fails one of the two checks.
TEST_F(ProgramBundleTest, TheStatusItemsGlyphReadsOnALightAndADarkPanel) {
    auto resources = programResources();
    ASSERT_TRUE(resources.has_value());
    ASSERT_EQ(useProgramBundle(*resources, std::nullopt), std::nullopt);
    auto glyph = platform::ui::Image::named("menubar", platform::Bundle::forLibrary("Application"));
    ASSERT_TRUE(glyph);
    auto pixels = glyph->bitmap();
    ASSERT_TRUE(pixels);
    EXPECT_EQ(pixels->pixelsWide(), 22);
    EXPECT_EQ(pixels->pixelsHigh(), 22);
    // Opaque dark pixels stand out on a light panel, opaque light ones on a dark panel.
    int dark = 0;
    int light = 0;
    for (int y = 0; y < pixels->pixelsHigh(); ++y) {
        for (int x = 0; x < pixels->pixelsWide(); ++x) {
            const std::uint32_t argb = pixels->pixel(x, y);
            // The top byte is the alpha. Pixels below 240 of 255 are skipped, because their look
            // depends on the panel behind them.
            if ((argb >> 24) < 0xF0) {
                continue;
            }
            // Green alone stands in for brightness. 0xFF202020 has green 32, below 64, and counts
            // as dark; 0xFFF0F0F0 has 240, above 192, and counts as light; a middle grey counts as
            // neither.
            const int green = static_cast<int>((argb >> 8) & 0xFF);
            dark += green < 0x40 ? 1 : 0;
            light += green > 0xC0 ? 1 : 0;
        }
    }
    // The glyph has 22 by 22, or 484, pixels, so each shade has to fill at least 41 of them, a
    // little over 8 percent.
    EXPECT_GT(dark, 40);
    EXPECT_GT(light, 40);
}

// One way to spoil a good folder. The damage text selects the branch in the test, so a new row
// needs a branch of its own there, or it runs on an undamaged folder and fails.
struct DamagedCase {
    const char* name;
    const char* damage;    // what is done to a good resources folder
    const char* mentions;  // the file the message names
};

void PrintTo(const DamagedCase& c, std::ostream* os) {
    *os << c.name;
}

class DamagedProgramResourcesTest : public ProgramBundleTest, public ::testing::WithParamInterface<DamagedCase> {};

TEST_P(DamagedProgramResourcesTest, NameTheFileAndLeaveTheBundleAsItWas) {
    const auto& c = GetParam();
    const std::string damage = c.damage;
    // A foreign identifier is written when the folder is made; the other damages are applied to a
    // complete folder afterwards, so each case has exactly one thing wrong.
    fs::path resources = fakeResources(folder() / "share" / "velmar",
                                       damage == "another program" ? "org.example.Other" : programBundleIdentifier);
    if (damage == "no information list") {
        fs::remove(resources / "Info.plist");
    } else if (damage == "garbled information list") {
        // The elements are left open, so the file exists and passes the regular-file test but
        // cannot be parsed.
        writeFile(resources / "Info.plist", "<plist><dict><key>CFBundleName</key>");
    } else if (damage == "no libraries list") {
        fs::remove(resources / "Libraries.plist");
    } else if (damage == "no icon") {
        fs::remove(resources / "velmar.png");
    } else if (damage == "no application resources") {
        fs::remove_all(resources / "Application");
    }
    const fs::path application = folder() / "Applications" / "Velmar.app";
    // Runs both modes over the same damage: first the resources folder as the bundle, then a
    // laid-out application folder.
    for (const auto& where : {std::optional<fs::path>(), std::optional<fs::path>(application)}) {
        const auto before = platform::Bundle::main();
        auto problem = useProgramBundle(resources, where);
        ASSERT_TRUE(problem.has_value());
        EXPECT_NE(problem->find((resources / c.mentions).string()), std::string::npos) << *problem;
        EXPECT_EQ(platform::Bundle::main(), before);
        // Holds because the checks on the resources come before the bundle is created. With the
        // check moved after the creation, the second round would find the folder.
        EXPECT_FALSE(fs::exists(application)) << "nothing laid out from damaged resources";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Damages, DamagedProgramResourcesTest,
    ::testing::Values(DamagedCase{"NoInformationList", "no information list", "Info.plist"},
                      DamagedCase{"GarbledInformationList", "garbled information list", "Info.plist"},
                      DamagedCase{"AnotherProgramsInformationList", "another program", "Info.plist"},
                      DamagedCase{"NoLibrariesList", "no libraries list", "Libraries.plist"},
                      DamagedCase{"NoIcon", "no icon", "velmar.png"},
                      DamagedCase{"NoApplicationResources", "no application resources", "Application"}),
    [](const auto& info) { return std::string(info.param.name); });

// The application folder lies in the home, where anything may stand in place of the bundle's
// files: a link put there to have the information list or a resource written over its target, a
// dangling link whose target would be made, a FIFO whose writing would block start for ever. Each
// is named, left as it is, and nothing is written through it.
TEST_F(ProgramBundleTest, NothingIsWrittenThroughWhatStandsInPlaceOfABundleFile) {
    struct Case {
        const char* name;
        const char* file;  // in Contents/
        const char* kind;  // "link", "dangling link", "hard link", "fifo"
        const char* reason;
    };
    const std::vector<Case> cases = {
        {"information list linked to a file", "Info.plist", "link", "symbolic link"},
        {"information list linked nowhere", "Info.plist", "dangling link", "symbolic link"},
        {"information list as a FIFO", "Info.plist", "fifo", "not a regular file"},
        {"libraries list linked to a file", "Resources/Libraries.plist", "link", "symbolic link"},
        {"icon linked nowhere", "Resources/velmar.png", "dangling link", "symbolic link"},
        {"icon as a FIFO", "Resources/velmar.png", "fifo", "not a regular file"},
    };
    // One good resources folder serves all the cases, so a refusal can only come from what stands
    // in the application folder.
    const fs::path resources = fakeResources(folder() / "share" / "velmar");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The case's index, computed from its address, gives each case its own folders: the first
        // uses 0/Velmar.app and 0-someone-elses. This needs the loop variable to be a reference
        // into the vector; a copy would have an unrelated address.
        const fs::path application = folder() / std::to_string(&c - cases.data()) / "Velmar.app";
        const fs::path standing = application / "Contents" / c.file;
        const fs::path target = folder() / (std::to_string(&c - cases.data()) + "-someone-elses");
        // Only the parent is made, leaving the last name free for the link or FIFO that is to
        // stand there.
        fs::create_directories(standing.parent_path());
        const std::string kind = c.kind;
        if (kind == "link") {
            writeFile(target, "theirs");
            fs::create_symlink(target, standing);
        } else if (kind == "dangling link") {
            fs::create_symlink(target, standing);
        } else {
            ASSERT_EQ(::mkfifo(standing.c_str(), 0600), 0);
        }
        const auto before = platform::Bundle::main();
        auto problem = useProgramBundle(resources, application);
        ASSERT_TRUE(problem.has_value());
        // The full path is looked for, not just the file name, so the message must point at the
        // obstacle in the application folder and not at its namesake in the resources.
        EXPECT_NE(problem->find(standing.string()), std::string::npos) << *problem;
        EXPECT_NE(problem->find(c.reason), std::string::npos) << *problem;
        EXPECT_EQ(platform::Bundle::main(), before);
        if (kind == "link") {
            EXPECT_EQ(base::testing::readFile(target), "theirs");
        } else if (kind == "dangling link") {
            // fs::exists follows links, so the target is asked about directly; it was never made
            // by the test, and its presence would mean that something was written through the
            // link.
            EXPECT_FALSE(fs::exists(target)) << "the link's target was made";
        }
    }
}

TEST_F(ProgramBundleTest, AnApplicationFolderThatCannotBeMadeIsReported) {
    auto resources = programResources();
    ASSERT_TRUE(resources.has_value());
    // A regular file takes the name of the parent folder, so no folder can be made beneath it.
    // Unlike a permission bit, this also stops a test run as root.
    writeFile(folder() / "Applications", "a file where the folder would be");
    const auto before = platform::Bundle::main();
    auto problem = useProgramBundle(*resources, folder() / "Applications" / "Velmar.app");
    ASSERT_TRUE(problem.has_value());
    EXPECT_NE(problem->find((folder() / "Applications" / "Velmar.app").string()), std::string::npos) << *problem;
    // The failure comes while the bundle is being laid out, after the resources were accepted, and
    // must still leave the main bundle alone.
    EXPECT_EQ(platform::Bundle::main(), before);
}

}  // namespace
}  // namespace velmar
