/*
 * Checks how window and process records are built, copied and read. The plain tests fill builders
 * and records by hand and need no desktop. The fixture tests launch, close and quit applications
 * on a headless desktop, then read them through Process::init and findWindowElement; both answer
 * from the desktop as it stands at the call, so the order of desktop changes and calls within a
 * test matters.
 */
#include <gtest/gtest.h>

#include "Application/Model/FindWindowElement.h"
#include "Application/Model/Process.h"
#include "Application/Model/ProcessBuilder.h"
#include "Application/Model/WindowBuilder.h"
#include "Application/Model/WindowRaiser.h"
#include "Application/Testing/CountingAPIDisabledListener.h"
#include "Application/Testing/RecordBuilders.h"
#include "Platform/Headless/HeadlessTestFixture.h"
#include "Support/Logging/NullLogger.h"

namespace velmar {
namespace {

using platform::Value;
using platform::headless::ApplicationSpec;

TEST(WindowRecords, ACopyWithANewTitleKeepsEverythingButTheRaiser) {
    Window window = testing::makeWindow(10, 7, "Old");
    window.windowInfo = WindowInfo{{"kCGWindowLayer", Value(0)}};
    window.tabs =
        std::vector<Tab>{Tab{platform::ax::Element::make(platform::ax::Element::Kind::window, 10, 70), "t"}};
    // A real raiser is needed here: with the field left null, the check that the copy has none
    // would prove nothing.
    window.windowRaiser = std::make_shared<WindowRaiser>(nullptr, nullptr);

    Window copied = copy(window, "New");
    EXPECT_EQ(copied.title, "New");
    EXPECT_EQ(copied.element, window.element);
    EXPECT_EQ(copied.windowID, 7u);
    EXPECT_EQ(copied.pid, 10);
    EXPECT_EQ(copied.windowInfo, window.windowInfo);
    ASSERT_TRUE(copied.tabs);
    EXPECT_EQ(copied.tabs->size(), 1u);
    EXPECT_EQ(copied.windowRaiser, nullptr);
}

TEST(WindowRecords, BuildersYieldNothingWhileARequiredFieldIsMissing) {
    WindowBuilder window;
    window.windowID = 1;
    window.pid = 2;
    EXPECT_FALSE(window.build());
    // An empty title counts as present, since build() asks whether the field is set, not what it
    // holds.
    window.title = "";
    ASSERT_TRUE(window.build());
    EXPECT_FALSE(window.build()->element);

    ProcessBuilder process;
    process.pid = 1;
    process.name = "A";
    // An empty window list is a set field, which leaves hasHadWindow as the one the first build()
    // lacks.
    process.windows = std::vector<Window>{};
    EXPECT_FALSE(process.build());
    process.hasHadWindow = false;
    EXPECT_TRUE(process.build());
}

TEST(ProcessRecords, HasHadWindowBecomesTrueWithTheFirstWindowAndStays) {
    Process process = testing::makeProcess(10);
    EXPECT_FALSE(process.hasHadWindow);
    Process withWindow = copy(process, {testing::makeWindow(10, 1)});
    EXPECT_TRUE(withWindow.hasHadWindow);
    // The flag survives an empty list only because it was already true; the last check copies the
    // fresh process with the same empty list and stays false.
    Process emptied = copy(withWindow, {});
    EXPECT_TRUE(emptied.hasHadWindow);
    EXPECT_TRUE(emptied.windows.empty());
    EXPECT_FALSE(copy(process, {}).hasHadWindow);
}

class ProcessFromPidTest : public platform::headless::HeadlessDesktopTest {};

TEST_F(ProcessFromPidTest, ReadsTheRunningApplicationAndNothingOnceItQuit) {
    auto pid = desktop.launch(ApplicationSpec{.name = "Safari", .bundleIdentifier = "com.apple.Safari"});
    std::optional<Process> process = Process::init(pid);
    ASSERT_TRUE(process);
    EXPECT_EQ(process->name, "Safari");
    EXPECT_TRUE(process->icon);
    EXPECT_EQ(process->bundleURL, "file:///Applications/Safari.app/");
    EXPECT_TRUE(process->executableURL);
    EXPECT_TRUE(process->windows.empty());
    EXPECT_FALSE(process->hasHadWindow);

    auto nameless = desktop.launch(ApplicationSpec{.noIcon = true});
    ASSERT_TRUE(Process::init(nameless));
    EXPECT_EQ(Process::init(nameless)->name, "");
    EXPECT_FALSE(Process::init(nameless)->icon);

    desktop.quit(pid);
    EXPECT_FALSE(Process::init(pid));
}

TEST_F(ProcessFromPidTest, FindWindowElementLooksTheNumberUpAmongTheApplicationsWindowsNow) {
    auto app = launchApp("Editor", {"One", "Two"});
    AccessibilityAPI api(std::make_shared<testing::CountingAPIDisabledListener>(),
                         std::make_shared<logging::NullLogger>());
    Window window = testing::makeWindow(app.pid, app.windows[1]);
    // With no element to hand back, the lookup has to find the window by its number.
    window.element.reset();
    EXPECT_EQ(findWindowElement(window, api), windowElement(app.windows[1]));

    desktop.closeWindow(app.windows[1]);
    EXPECT_FALSE(findWindowElement(window, api));

    desktop.failElement(app.element(), platform::ax::Error::cannotComplete);
    // Back to the window that is still open, so the empty answer comes from the failed read and
    // not from a closed window.
    window.windowID = app.windows[0];
    EXPECT_FALSE(findWindowElement(window, api)) << "the application's windows cannot be read";
}

}  // namespace
}  // namespace velmar
