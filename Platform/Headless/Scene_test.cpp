/*
 * Loads scenes, from example files and from JSON written inline, into the headless desktop and
 * checks the outcome mainly through the calls an application would make: workspace, accessibility,
 * screen and window server. The SceneTest cases parse, apply and then query, in that order, and
 * compare what those calls report with what the scene listed. Two parameterized suites cover
 * refusal: one feeds faulty scene text and compares the messages, the other hands unsuitable paths
 * to both Scene::load() and InputScript::load(). The faulty scenes run against the shared desktop,
 * which is therefore reset before and after each of them.
 */
#include "Platform/Headless/Scene.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>

#include "Platform/Accessibility/Accessibility.h"
#include "Platform/Foundation/AtomicFile.h"
#include "Platform/Headless/HeadlessTestFixture.h"
#include "Platform/Headless/InputScript.h"
#include "Platform/Screen/Screen.h"
#include "Platform/WindowServer/Spaces.h"
#include "Platform/WindowServer/WindowList.h"
#include "Platform/Workspace/Workspace.h"
#include "Support/Base/Testing/TemporaryFolder.h"

namespace platform::headless {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

// The macro is wrapped in a path first so that "/" joins path components. The tests below check
// titles, counts and space numbers from these example files, so an edit to an example can require
// an edit here.
std::filesystem::path example(const char* name) {
    return std::filesystem::path(VELMAR_SOURCE_DIR) / "examples" / name;
}

class SceneTest : public HeadlessDesktopTest {
protected:
    // Asks the way an accessibility client does: the application's AXWindows first, then AXTitle
    // of each element, keeping the order of the answer. Both results are dereferenced unchecked,
    // so the application must answer with a list and each window with a text title. An empty list
    // is fine and gives an empty vector.
    std::vector<std::string> accessibleTitles(Pid pid) {
        std::vector<std::string> titles;
        auto windows =
            ax::copyAttributeValue(ax::createApplication(pid), "AXWindows").value->asListOf<ax::Element>();
        for (const auto& element : *windows) {
            titles.push_back(*ax::copyAttributeValue(element, "AXTitle").value->asText());
        }
        return titles;
    }
    // For applications whose pid the test does not spell out. With several matches the first is
    // taken; with none, at(0) throws std::out_of_range, which fails the test at this call instead
    // of passing on a made-up pid.
    static Pid pidOf(const std::string& bundleIdentifier) {
        return workspace::runningApplications(bundleIdentifier).at(0).processIdentifier();
    }
};

TEST_F(SceneTest, TheDesktopExampleLoadsSilently) {
    int notifications = 0;
    // Registered before the scene is applied, since an observer added afterwards would miss
    // anything posted during the load and the count of 0 would prove nothing.
    workspace::notificationCenter().addObserver("", std::nullopt,
                                                [&](const workspace::Notification&) { ++notifications; });
    Scene::load(example("desktop.json")).applyTo(desktop);
    // The count is compared after settle(), not straight after applyTo(), so that work still
    // queued when applyTo() returns has its chance to raise it.
    settle();
    EXPECT_EQ(notifications, 0);

    auto apps = workspace::runningApplications();
    // ASSERT rather than EXPECT: a wrong count ends the test here, before front() is called on a
    // list that might be empty.
    ASSERT_EQ(apps.size(), 8u);
    EXPECT_EQ(apps.front().localizedName(), "Safari");
    EXPECT_EQ(workspace::frontmostApplication()->localizedName(), "Safari");
    // The current application and the frontmost one are separate notions: this process is listed
    // as running while another application is active, hence the false on the next line.
    EXPECT_EQ(workspace::currentApplication()->bundleIdentifier(), "com.velmar.Velmar");
    EXPECT_FALSE(workspace::isCurrentApplicationActive());

    // Safari's windows of the shown space, front first; the second space's window is not listed.
    EXPECT_EQ(accessibleTitles(412), (std::vector<std::string>{"Velmar Documentation", "Hacker News"}));
    // An application that runs without accessible windows must still answer AXWindows with an
    // empty list; a missing answer would break accessibleTitles() before the comparison.
    EXPECT_EQ(accessibleTitles(pidOf("com.apple.dock")), std::vector<std::string>{});
    auto onScreen = windowserver::copyWindowInfo(windowserver::optionOnScreenOnly, 0);
    bool desktopPictureListed = false;
    for (const auto& info : *onScreen->asList()) {
        // The flag comes first in the "or", so entries after the match are not looked into. Until
        // the match, each entry must have a text name, as the result of find() is dereferenced
        // directly.
        desktopPictureListed = desktopPictureListed || *info.find(windowserver::keys::name)->asText() ==
                                                           "Desktop Picture - Sequoia.heic";
    }
    EXPECT_TRUE(desktopPictureListed);

    EXPECT_EQ(desktop.window(desktop.windowLabelled("terminal-logs"))->minimized, true);
    // The spaces of the whole desktop in one list, whatever display they belong to; the order is
    // part of the comparison.
    EXPECT_EQ(desktop.spaces(), (std::vector<SpaceID>{1, 2, 3, 4}));
    auto spaces = windowserver::copyManagedDisplaySpaces(windowserver::defaultConnection());
    EXPECT_EQ(*spaces->asList()->at(0).find("Display Identifier")->asText(),
              "37D8832A-2D66-02CA-B9F7-8F30A301B230");
    // The calculator is only installed, not running, so this launch succeeds through the scene's
    // "installed" list. It stays below the other checks because a launch adds a running
    // application, and the count above expects exactly eight.
    EXPECT_TRUE(
        workspace::launchApplication("file:///Applications/Calculator.app/", workspace::launchAsync, {})
            .application);
}

TEST_F(SceneTest, TheTwoDisplayExampleLoads) {
    Scene::load(example("two-displays.json")).applyTo(desktop);
    auto screens = screen::screens();
    ASSERT_EQ(screens.size(), 2u);
    // The main display is compared by identifier, not by its place in screens(), so this check
    // does not depend on the order in which the screens are listed.
    EXPECT_EQ(screen::mainScreen()->displayIdentifier, "Built-in Retina Display");
    // Each display shows a space of its own, so the current space has to be asked for by display.
    EXPECT_EQ(desktop.currentSpace("DELL U2720Q"), 6u);
    EXPECT_EQ(screen::mouseLocation(), (Point{2700, 300}));
    // A hidden application still counts as running: the lookup has to find it before isHidden()
    // can be asked.
    EXPECT_TRUE(workspace::runningApplications("com.apple.Music").at(0).isHidden());
    EXPECT_EQ(workspace::frontmostApplication()->bundleIdentifier(), "com.microsoft.VSCode");
    EXPECT_EQ(accessibleTitles(pidOf("com.microsoft.VSCode")),
              (std::vector<std::string>{"SwitcherModel.cpp — velmar"}));
}

TEST_F(SceneTest, ListedApplicationsStackFrontToBackWithPidsInListingOrder) {
    // Neither application has a "pid", so the desktop hands them out. The test compares only their
    // order, never their values: the one listed first gets the smaller pid, although its window is
    // the frontmost.
    Scene::parse(R"({"applications": [
        {"name": "Front", "windows": [{"title": "F"}]},
        {"name": "Back", "windows": [{"title": "B1"}, {"title": "B2"}]}]})")
        .applyTo(desktop);
    auto windows = desktop.windows();
    // The three indexed reads below need three windows, so a different count must stop the test
    // here.
    ASSERT_EQ(windows.size(), 3u);
    EXPECT_EQ(windows[0].title, "F");
    EXPECT_EQ(windows[1].title, "B1");
    EXPECT_EQ(windows[2].title, "B2");
    EXPECT_LT(windows[0].pid, windows[1].pid);
    // The scene has no "frontmost", so the first listed application becomes the active one.
    EXPECT_EQ(desktop.frontmostPid(), windows[0].pid);
}

// The listed front application's windows all come first, each application's in its own order; an
// application brought forward later takes all its windows with it and leaves the others' order.
TEST_F(SceneTest, StackingFollowsTheListingAndAnActivatedApplicationBringsAllItsWindows) {
    // Reads the desktop anew at each call, so the same lambda serves before and after each
    // activation. It goes through desktop.windows(), which lists minimized windows too: "F3" is
    // expected in its place among the others.
    auto titlesFrontToBack = [&] {
        std::vector<std::string> titles;
        for (const auto& window : desktop.windows()) {
            titles.push_back(window.title);
        }
        return titles;
    };
    int notifications = 0;
    workspace::notificationCenter().addObserver("", std::nullopt,
                                                [&](const workspace::Notification&) { ++notifications; });
    // Three applications are the least that show whether the others keep their order when one
    // moves. "F3" is minimized and "M2" is marked as not taking focus, to show that neither
    // setting changes the stacking.
    Scene::parse(R"({"applications": [
        {"name": "Front", "bundleIdentifier": "com.example.front",
         "windows": [{"title": "F1"}, {"title": "F2"}, {"title": "F3", "minimized": true}]},
        {"name": "Middle", "bundleIdentifier": "com.example.middle",
         "windows": [{"title": "M1"}, {"title": "M2", "focus": false}]},
        {"name": "Back", "bundleIdentifier": "com.example.back",
         "windows": [{"title": "B1"}, {"title": "B2"}, {"title": "B3"}]}]})")
        .applyTo(desktop);
    settle();
    EXPECT_EQ(notifications, 0);
    EXPECT_EQ(titlesFrontToBack(),
              (std::vector<std::string>{"F1", "F2", "F3", "M1", "M2", "B1", "B2", "B3"}));
    const Pid front = pidOf("com.example.front");
    EXPECT_EQ(desktop.frontmostPid(), front);
    // The focused window of the front application is its first listed one, in agreement with the
    // stacking order.
    EXPECT_EQ(desktop.window(*desktop.focusedWindow(front))->title, "F1");

    const Pid back = pidOf("com.example.back");
    // Back's three windows move to the front as a block and keep their order B1, B2, B3; Front and
    // Middle slide behind them unchanged, so Front still precedes Middle.
    desktop.activate(back);
    settle();
    EXPECT_EQ(titlesFrontToBack(),
              (std::vector<std::string>{"B1", "B2", "B3", "F1", "F2", "F3", "M1", "M2"}));
    EXPECT_EQ(desktop.frontmostPid(), back);
    EXPECT_EQ(notifications, 1);  // the activation, posted as ever once the scene is down

    // Starts from Back, Front, Middle and must end as Middle, Back, Front: the order left by the
    // previous activation counts, not the listing. There is no settle() here, so the new stacking
    // has to be visible as soon as activate() returns.
    desktop.activate(pidOf("com.example.middle"));
    EXPECT_EQ(titlesFrontToBack(),
              (std::vector<std::string>{"M1", "M2", "B1", "B2", "B3", "F1", "F2", "F3"}));
}

TEST_F(SceneTest, ASceneNamingTheProgramsOwnProcessIdentifierGivesTheProgramAnotherOne) {
    // The program's identifier is the real process's, so a test process can have one a scene uses.
    desktop.setCurrentApplicationPid(401);
    Scene::parse(R"({"applications": [
        {"name": "Editor", "pid": 401, "windows": [{"title": "Notes"}]},
        {"name": "Mail", "pid": 402, "windows": [{"title": "Inbox"}]},
        {"name": "Velmar", "bundleIdentifier": "com.velmar.Velmar", "current": true}]})")
        .applyTo(desktop);
    // The scene's explicit pid wins, and the program, listed without one, has to move away.
    EXPECT_EQ(workspace::runningApplication(401)->localizedName(), std::optional<std::string>("Editor"));
    // Read after the scene is applied, because applying it changes the value. The new pid must
    // avoid both 401 and 402, which later checks would otherwise attribute to the wrong
    // application.
    const Pid current = desktop.currentApplicationPid();
    EXPECT_NE(current, 401);
    EXPECT_NE(current, 402);
    EXPECT_EQ(workspace::currentApplication()->processIdentifier(), current);
    EXPECT_EQ(workspace::currentApplication()->bundleIdentifier(), "com.velmar.Velmar");
}

// One faulty scene and the error it must produce. The text and message are strings, not literals,
// because some cases build them by repetition, such as 20000 opening brackets. The name becomes
// part of the test's name, so it must be unique and made of letters and digits.
struct BadScene {
    const char* name;
    std::string text;
    std::string message;  // the whole message, or its start when it ends in "..."
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of BadScene. A failing case is then shown by its name instead of by its fields, which can run to
// tens of thousands of characters.
void PrintTo(const BadScene& c, std::ostream* os) {
    *os << c.name;
}

// Built directly on TestWithParam, not on the headless fixture, so the test body sets up the
// deterministic scope and resets the desktop itself.
class SceneErrors : public ::testing::TestWithParam<BadScene> {};

TEST_P(SceneErrors, NameTheLineOrFieldAtFault) {
    dispatch::DeterministicScope deterministic;
    auto& desktop = HeadlessDesktop::shared();
    desktop.reset();
    // A witness opened before the faulty scene: if applying the scene had begun to replace the
    // windows before failing, this number would no longer be found at the end.
    WindowNumber before = desktop.openWindow(desktop.launch({.name = "Kept"}), {.title = "kept"});
    std::string message;
    try {
        // Both steps are in the try block because a fault may surface in either: syntax while
        // parsing, a clash with the desktop's rules possibly only on applying. If neither throws,
        // the message stays empty and the comparison below fails.
        Scene::parse(GetParam().text, "scene.json").applyTo(desktop);
    } catch (const SceneError& error) {
        message = error.what();
    }
    std::string expected = GetParam().message;
    // Three full stops at the end ask for a prefix match: "not valid JSON: ..." is compared up to
    // the space after the colon, leaving the parser's own wording open. The single character "…"
    // is different: it belongs to the message and is compared literally.
    if (expected.ends_with("...")) {
        EXPECT_THAT(message, StartsWith(expected.substr(0, expected.size() - 3)));
    } else {
        EXPECT_EQ(message, expected);
    }
    // A scene that does not load leaves the desktop as it was.
    EXPECT_TRUE(desktop.window(before));
    desktop.reset();
}

INSTANTIATE_TEST_SUITE_P(
    Malformed,
    SceneErrors,
    ::testing::Values(
        BadScene{"syntax", "{\n  \"applications\": [\n    {\"name\": \"Safari\",}\n  ]\n}",
                 "scene.json:3:23: not valid JSON: ..."},
        BadScene{"notAnObject", "[1, 2]", "scene.json: expected an object, found an array"},
        BadScene{"applicationsNotAnArray", R"({"applications": {"name": "A"}})",
                 "scene.json: applications: expected an array of applications, found an object"},
        BadScene{"windowsNotAnArray", R"({"applications": [{"name": "A", "windows": {"title": "x"}}]})",
                 "scene.json: applications[0].windows: expected an array of windows, found an object"},
        BadScene{"misspeltField", R"({"aplications": []})",
                 "scene.json: aplications: unknown field (known fields: displays, mainDisplay, mouse, ..."},
        BadScene{"shortFrame", R"({"displays": [{"frame": [0, 0, 100]}]})",
                 "scene.json: displays[0].frame: expected [x, y, width, height], found [0,0,100]"},
        BadScene{"titleNotText", R"({"applications": [{"name": "A", "windows": [{"title": 3}]}]})",
                 "scene.json: applications[0].windows[0].title: expected a text, found a number"},
        BadScene{"nameless", R"({"applications": [{"pid": 4}]})",
                 "scene.json: applications[0]: an application needs a \"name\" or a \"bundleIdentifier\""},
        BadScene{"image", R"({"applications": [{"name": "A", "windows": [{"image": "blurry"}]}]})",
                 "scene.json: applications[0].windows[0].image: expected \"drawn\", \"none\" or ..."},
        BadScene{"colour", R"({"applications": [{"name": "A", "icon": {"size": [8, 8], "color": "red"}}]})",
                 "scene.json: applications[0].icon.color: expected a colour \"#RRGGBB\" or \"#AARRGGBB\", "
                 "found \"red\""},
        BadScene{"negativeSpace", R"({"displays": [{"spaces": [-1]}]})",
                 "scene.json: displays[0].spaces[0]: expected a whole number not below 0, found -1"},
        BadScene{"unknownSpace", R"({"applications": [{"name": "A", "windows": [{"space": 9}]}]})",
                 "scene.json: applications[0].windows[0].space: no display has the space 9"},
        BadScene{"unknownFrontmost", R"({"applications": [{"name": "A"}], "frontmost": "B"})",
                 "scene.json: frontmost: no application is named \"B\""},
        BadScene{"samePid", R"({"applications": [{"name": "A", "pid": 5}, {"name": "B", "pid": 5}]})",
                 "scene.json: applications[1]: the process identifier 5 is in use"},
        BadScene{"sameLabel",
                 R"({"applications": [{"name": "A", "windows": [{"label": "x"}, {"label": "x"}]}]})",
                 "scene.json: applications[0]: a window labelled \"x\" exists already"},
        BadScene{"sameLabelInAnotherApplication",
                 R"({"applications": [{"name": "A", "windows": [{"label": "x"}]},
                                      {"name": "B", "windows": [{"title": "y"}, {"label": "x"}]}]})",
                 "scene.json: applications[1]: a window labelled \"x\" exists already"},
        BadScene{"pidOfTheCurrentApplicationTakenTwice",
                 R"({"applications": [{"name": "A", "pid": 7}, {"name": "B", "pid": 7, "current": true},
                                      {"name": "C", "pid": 7}]})",
                 "scene.json: applications[2]: the process identifier 7 is in use"},
        BadScene{
            "hugeSpace", R"({"applications": [{"name": "A", "windows": [{"space": 18446744073709551615}]}]})",
            "scene.json: applications[0].windows[0].space: no display has the space 18446744073709551615"},
        BadScene{"nestedTooDeeply",
                 "{\"displays\": " + std::string(20000, '[') + std::string(20000, ']') + "}",
                 "scene.json:1: nested deeper than 64 levels"},
        BadScene{"numberOverflow", R"({"mouse": [1e999, 0]})",
                 "scene.json:1: not valid JSON: number overflow parsing '1e999'"},
        BadScene{"longFrameQuoted",
                 "{\"displays\": [{\"frame\": [" + std::string(300, '7') + ", 0, 1, 1, 1]}]}",
                 "scene.json: displays[0].frame: expected [x, y, width, height], found [7.77777777777777..."},
        BadScene{"longOverflowQuoted", "{\"mouse\": [" + std::string(1000, '7') + ", 0]}",
                 "scene.json:1: not valid JSON: number overflow parsing '" + std::string(95, '7') + "…"},
        BadScene{
            "longSyntaxErrorQuoted", "{\"mouse\": \"" + std::string(1000, 'x') + "\u0001\"}",
            "scene.json:1:1012: not valid JSON: control character U+0001 (SOH) must be escaped to \\u0001; "
            "last read: '\"" +
                std::string(49, 'x') + "…"},
        // Would overflow the integers of a window's picture.
        BadScene{"absurdFrame", R"({"displays": [{"frame": [0, 0, 1e300, 900]}]})",
                 "scene.json: displays[0].frame: the numbers must be from -1000000 to 1000000, found 1e+300"},
        BadScene{
            "absurdWindowOrigin",
            R"({"applications": [{"name": "A", "windows": [{"frame": [-2000000, 0, 10, 10]}]}]})",
            "scene.json: applications[0].windows[0].frame: the numbers must be from -1000000 to 1000000, "
            "found -2000000"},
        BadScene{"absurdScale", R"({"displays": [{"scale": 1e10}]})",
                 "scene.json: displays[0].scale: the scale must be above 0 and at most 16"},
        BadScene{
            "absurdImage", R"({"applications": [{"name": "A", "icon": {"size": [100000, 8]}}]})",
            "scene.json: applications[0].icon.size: expected a size in whole pixels from 1 x 1 to 65535 x "
            "65535"},
        // Would have wrapped round to level -1.
        BadScene{
            "levelBeyond64Bits",
            R"({"applications": [{"name": "A", "windows": [{"level": 18446744073709551615}]}]})",
            "scene.json: applications[0].windows[0].level: the number 18446744073709551615 is too large"},
        BadScene{"currentSpaceElsewhere", R"({"displays": [{"spaces": [1, 2], "currentSpace": 3}]})",
                 "scene.json: the current space 3 is not a space of display ..."}),
    [](const ::testing::TestParamInfo<BadScene>& info) { return std::string(info.param.name); });

// Scene and script files are read the same way: anything but a small regular file is refused at
// once, never waited on (a FIFO), read without end (/dev/zero) or played as empty (a folder).
struct UnreadableDocument {
    const char* name;
    // Prepares the unsuitable file inside the given folder, if it needs one, and returns the path
    // to load. It runs within the test, so nothing is created for cases that are filtered out.
    std::function<std::filesystem::path(const std::filesystem::path& folder)> make;
    const char* message;  // after the path
};

void PrintTo(const UnreadableDocument& c, std::ostream* os) {
    *os << c.name;
}

// Needs no desktop: loading only reads and parses, and each of these documents is refused before
// anything could be applied.
class UnreadableDocuments : public ::testing::TestWithParam<UnreadableDocument> {};

TEST_P(UnreadableDocuments, AreRefusedWithTheirPath) {
    base::testing::TemporaryFolder temporary;
    // The temporary folder is declared first and so outlives both loads; the path points into it.
    const auto path = GetParam().make(temporary.path());
    // Takes any callable, so one lambda serves both loaders, and catches std::exception so that it
    // does not depend on which error type each of them throws. A load that succeeds yields
    // "(loaded)", which matches no expected start and makes the failure readable.
    auto messageOf = [](auto load) {
        try {
            load();
        } catch (const std::exception& error) {
            return std::string(error.what());
        }
        return std::string("(loaded)");
    };
    // The message must begin with the path as given, followed by the reason; text after that, such
    // as the size limit, is left open.
    EXPECT_THAT(messageOf([&] { Scene::load(path); }), StartsWith(path.string() + GetParam().message));
    EXPECT_THAT(messageOf([&] { InputScript::load(path); }), StartsWith(path.string() + GetParam().message));
}

// Missing, Folder, Fifo and DevZero are told apart by the kind of file; only TooLarge is a regular
// file and reaches the size limit.
INSTANTIATE_TEST_SUITE_P(
    Kinds,
    UnreadableDocuments,
    ::testing::Values(UnreadableDocument{"Missing",
                                         [](const auto& folder) { return folder / "missing.json"; },
                                         ": no such file"},
                      UnreadableDocument{"Folder",
                                         [](const auto& folder) {
                                             // The folder bears a script's file name, which shows
                                             // that the refusal depends on the kind of file and
                                             // not on its extension.
                                             std::filesystem::create_directory(folder / "session.jsonl");
                                             return folder / "session.jsonl";
                                         },
                                         ": cannot be read: not a regular file"},
                      UnreadableDocument{"Fifo",
                                         [](const auto& folder) {
                                             auto path = folder / "fifo";
                                             // No process opens the other end, so a plain blocking
                                             // open for reading would hang the test here rather
                                             // than fail it. EXPECT is used because ASSERT returns
                                             // without a value, which a lambda returning a path
                                             // does not allow.
                                             EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0);
                                             return path;
                                         },
                                         ": cannot be read: not a regular file"},
                      UnreadableDocument{"DevZero",
                                         [](const auto&) { return std::filesystem::path("/dev/zero"); },
                                         ": cannot be read: not a regular file"},
                      UnreadableDocument{"TooLarge",
                                         [](const auto& folder) {
                                             auto path = folder / "huge.json";
                                             base::testing::writeFile(path, "{}");
                                             // One byte over the limit is the smallest size that
                                             // must be refused. Growing the file this way avoids
                                             // building its content in memory; the part after "{}"
                                             // reads as zero bytes.
                                             std::filesystem::resize_file(path, maximumReadFileSize + 1);
                                             return path;
                                         },
                                         ": cannot be read: larger than"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace platform::headless
