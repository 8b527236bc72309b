#include "Platform/Process/ProcessManager.h"

#include <gtest/gtest.h>

#include "Platform/Headless/HeadlessTestFixture.h"

namespace platform::headless {
namespace {

namespace pm = platform::process;

class ProcessManagerTest : public HeadlessDesktopTest {};

TEST_F(ProcessManagerTest, SerialNumbersNameRunningApplicationsOnly) {
    auto app = launchApp("Safari");
    pm::ProcessSerialNumber psn;
    EXPECT_EQ(pm::getProcessForPid(app.pid, psn), pm::noErr);
    EXPECT_NE(psn, pm::ProcessSerialNumber{});

    pm::ProcessSerialNumber untouched;
    EXPECT_EQ(pm::getProcessForPid(99999, untouched), pm::procNotFound);
    EXPECT_EQ(untouched, pm::ProcessSerialNumber{});

    desktop.quit(app.pid);
    EXPECT_EQ(pm::setFrontProcessWithOptions(psn, pm::setFrontProcessFrontWindowOnly), pm::procNotFound);
}

TEST_F(ProcessManagerTest, FrontWindowOnlyBringsOneWindowForward) {
    auto safari = launchApp("Safari", {"Docs", "Mail"});
    auto notes = launchApp("Notes", {"Shopping"});
    pm::ProcessSerialNumber psn;
    pm::getProcessForPid(safari.pid, psn);

    EXPECT_EQ(pm::setFrontProcessWithOptions(psn, pm::setFrontProcessFrontWindowOnly), pm::noErr);
    EXPECT_EQ(desktop.frontmostPid(), safari.pid);
    auto order = desktop.windows();
    EXPECT_EQ(order[0].number, safari.windows[0]);
    EXPECT_EQ(order[1].number, notes.windows[0]);

    desktop.activate(notes.pid);
    pm::setFrontProcessWithOptions(psn, 0);
    order = desktop.windows();
    EXPECT_EQ(order[1].number, safari.windows[1]);

    auto calls = desktop.records().frontProcessCalls;
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].pid, safari.pid);
    EXPECT_EQ(calls[0].options, 1u);
}

}  // namespace
}  // namespace platform::headless
