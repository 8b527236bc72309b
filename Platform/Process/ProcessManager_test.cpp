/*
 * Checks the process calls against the simulated desktop: a serial number is looked up from a
 * process identifier, then used to bring that process forward. The results are read from the
 * desktop itself, as its window order, frontmost process, current space and recorded calls.
 */
#include "Platform/Process/ProcessManager.h"

#include <gtest/gtest.h>

#include "Platform/Accessibility/Accessibility.h"
#include "Platform/Headless/HeadlessTestFixture.h"

namespace platform::headless {
namespace {

namespace pm = platform::process;

class ProcessManagerTest : public HeadlessDesktopTest {};

TEST_F(ProcessManagerTest, SerialNumbersNameRunningApplicationsOnly) {
    auto app = launchApp("Safari");
    pm::ProcessSerialNumber psn;
    EXPECT_EQ(pm::getProcessForPid(app.pid, psn), pm::noErr);
    // Serial numbers count up from 0x1000, so a real one never equals the all-zero default.
    EXPECT_NE(psn, pm::ProcessSerialNumber{});

    pm::ProcessSerialNumber untouched;
    EXPECT_EQ(pm::getProcessForPid(99999, untouched), pm::procNotFound);
    EXPECT_EQ(untouched, pm::ProcessSerialNumber{});

    // The serial number outlives its process here. It is looked up among the running applications,
    // so after the quit it matches none.
    desktop.quit(app.pid);
    EXPECT_EQ(pm::setFrontProcessWithOptions(psn, pm::setFrontProcessFrontWindowOnly), pm::procNotFound);
}

TEST_F(ProcessManagerTest, FrontWindowOnlyBringsOneWindowForward) {
    auto safari = launchApp("Safari", {"Docs", "Mail"});
    auto notes = launchApp("Notes", {"Shopping"});
    pm::ProcessSerialNumber psn;
    pm::getProcessForPid(safari.pid, psn);

    // Safari's first window goes to the front and its second stays behind Notes: the order is now
    // Docs, Shopping, Mail.
    EXPECT_EQ(pm::setFrontProcessWithOptions(psn, pm::setFrontProcessFrontWindowOnly), pm::noErr);
    EXPECT_EQ(desktop.frontmostPid(), safari.pid);
    auto order = desktop.windows();
    EXPECT_EQ(order[0].number, safari.windows[0]);
    EXPECT_EQ(order[1].number, notes.windows[0]);

    // Notes comes forward again, so that the next call has something to change. Without the
    // front-window option both Safari windows pass Notes, and Mail takes second place.
    desktop.activate(notes.pid);
    pm::setFrontProcessWithOptions(psn, 0);
    order = desktop.windows();
    EXPECT_EQ(order[1].number, safari.windows[1]);

    // Both calls were noted, in the order they were made; options 1 is
    // setFrontProcessFrontWindowOnly.
    auto calls = desktop.records().frontProcessCalls;
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].pid, safari.pid);
    EXPECT_EQ(calls[0].options, 1u);
}

// Bringing a process forward whose front window lies on a space the display does not show
// switches to that space, as the system does; a front window already shown switches nothing.
TEST_F(ProcessManagerTest, FrontWindowOnAnotherSpaceShowsThatSpaceFirst) {
    struct Case {
        const char* name;
        bool frontWindowElsewhere;
        bool expectSwitch;
    };
    const Case cases[] = {
        {"front window on the hidden space", true, true},
        {"front window on the shown space", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh desktop, so a space added or switched to by the one before
        // does not count.
        desktop.reset();
        const SpaceID first = desktop.currentSpace();
        const SpaceID second = desktop.addSpace();
        auto notes = launchApp("Notes", {"Shopping"});
        auto terminal = launchApp("Terminal", {"build", "logs"});
        // Splits Terminal over two spaces: "build" on the hidden one, "logs" on the shown one.
        // Which of them is raised decides whether the space switches.
        desktop.moveWindowToSpace(terminal.windows[0], second);
        // With Notes in front, Terminal being frontmost at the end has to come from the calls
        // below.
        desktop.activate(notes.pid);
        ASSERT_EQ(desktop.currentSpace(), first);

        // The raiser's road: the window is raised in its application, then the process comes forward.
        const WindowNumber raised = c.frontWindowElsewhere ? terminal.windows[0] : terminal.windows[1];
        ASSERT_EQ(ax::performAction(windowElement(raised), ax::action::raise), ax::Error::success);
        pm::ProcessSerialNumber psn;
        ASSERT_EQ(pm::getProcessForPid(terminal.pid, psn), pm::noErr);
        EXPECT_EQ(pm::setFrontProcessWithOptions(psn, pm::setFrontProcessFrontWindowOnly), pm::noErr);

        EXPECT_EQ(desktop.currentSpace(), c.expectSwitch ? second : first);
        EXPECT_EQ(desktop.frontmostPid(), terminal.pid);
    }
}

}  // namespace
}  // namespace platform::headless
