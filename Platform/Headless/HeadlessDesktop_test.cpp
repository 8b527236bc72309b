/*
 * Drives the headless desktop through its control calls and reads the result back, from the
 * desktop itself or through the accessibility, event and workspace calls a program would use.
 * State such as the frontmost application or the focused window is checked right after a call,
 * while workspace notifications are checked only after settle() has delivered them. Tests that
 * count notifications therefore keep one order: set up, settle, listen, change, settle, compare.
 * They all work on one shared desktop, so window, space and process numbers are taken from what
 * the calls return wherever a test doesn't choose them itself.
 */
#include "Platform/Headless/HeadlessDesktop.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Platform/Accessibility/Accessibility.h"
#include "Platform/Accessibility/Observer.h"
#include "Platform/Events/EventTap.h"
#include "Platform/Headless/HeadlessTestFixture.h"
#include "Platform/Workspace/Workspace.h"

namespace platform::headless {
namespace {

using ::testing::ElementsAre;

class HeadlessDesktopControl : public HeadlessDesktopTest {
protected:
    // Cuts the fixed ends off each name so that expectations stay short: "NSWorkspace" is 11
    // characters and "Notification" 12, together 23. A 45-character
    // "NSWorkspaceDidActivateApplicationNotification" keeps 45 - 23 = 22 characters from position
    // 11, "DidActivateApplication". A name without both ends would be cut wrongly, and one shorter
    // than 11 characters makes substr throw.
    std::vector<std::string> workspaceNames() const {
        std::vector<std::string> names;
        for (const auto& notification : received) {
            names.push_back(
                notification.name.substr(11, notification.name.size() - 23));  // "NSWorkspace...Notification"
        }
        return names;
    }
    // Call it after settle() when the setup launches applications; otherwise their pending
    // notifications are delivered later and land in `received` too.
    void listenToWorkspace() {
        token = workspace::notificationCenter().addObserver(
            "", std::nullopt,
            [this](const workspace::Notification& notification) { received.push_back(notification); });
    }
    workspace::NotificationCenter::ObserverToken token;
    // In order of delivery, and never emptied during a test: a later check sees the earlier
    // notifications as well.
    std::vector<workspace::Notification> received;
};

TEST_F(HeadlessDesktopControl, LaunchingGivesEachWindowANumberAndFocusesTheFirst) {
    auto app = launchApp("Safari", {"Docs", "Mail", "News"});
    ASSERT_EQ(app.windows.size(), 3u);
    // Numbers rise in the order of the titles, but only the order is promised here, not the
    // values.
    EXPECT_LT(app.windows[0], app.windows[1]);
    EXPECT_EQ(desktop.focusedWindow(app.pid), app.windows[0]);
    EXPECT_EQ(desktop.frontmostPid(), app.pid);
    EXPECT_EQ(desktop.window(app.windows[2])->title, "News");
}

// Focus is kept per application: the new window becomes Safari's focused one and goes in front of
// Safari's others, yet Notes stays active and its window stays first in the list.
TEST_F(HeadlessDesktopControl, ABackgroundApplicationsNewWindowStaysBehindTheActiveOnes) {
    auto safari = launchApp("Safari", {"Docs"});
    auto notes = launchApp("Notes", {"Shopping"});
    WindowNumber second = openWindow(safari.pid, "Second");
    auto windows = desktop.windows();
    EXPECT_EQ(windows[0].number, notes.windows[0]);
    EXPECT_EQ(windows[1].number, second);
    EXPECT_EQ(desktop.focusedWindow(safari.pid), second);
    EXPECT_EQ(desktop.frontmostPid(), notes.pid);
}

TEST_F(HeadlessDesktopControl, FocusingAWindowOnAnotherSpaceShowsThatSpaceAndActivatesItsApplication) {
    SpaceID two = desktop.addSpace();
    auto safari = launchApp("Safari", {"Docs"});
    // Opened on the second space while the first is still showing, so focusing it later has to
    // change the space.
    WindowNumber tickets = openWindow(safari.pid, "Tickets", two);
    // Notes takes the front from Safari; without it, focusing the Safari window would activate
    // nothing new.
    auto notes = launchApp("Notes", {"Shopping"});
    settle();
    listenToWorkspace();

    desktop.focusWindow(tickets);
    settle();
    EXPECT_EQ(desktop.currentSpace(), two);
    EXPECT_EQ(desktop.frontmostPid(), safari.pid);
    EXPECT_EQ(desktop.focusedWindow(safari.pid), tickets);
    // ElementsAre checks order and completeness: the space change is announced before the
    // activation, and nothing else is.
    EXPECT_THAT(workspaceNames(), ElementsAre("ActiveSpaceDidChange", "DidActivateApplication"));
    (void)notes;
}

TEST_F(HeadlessDesktopControl, HidingTheActiveApplicationActivatesTheNextOne) {
    auto safari = launchApp("Safari", {"Docs"});
    auto notes = launchApp("Notes", {"Shopping"});
    desktop.hide(notes.pid);
    EXPECT_EQ(desktop.frontmostPid(), safari.pid);
    EXPECT_TRUE(desktop.application(notes.pid)->hidden);
    // Activating a hidden application also unhides it; no separate call is needed.
    desktop.activate(notes.pid);
    EXPECT_FALSE(desktop.application(notes.pid)->hidden);
}

TEST_F(HeadlessDesktopControl, MinimisingTheFocusedWindowFocusesTheNext) {
    auto app = launchApp("Safari", {"Docs", "Mail"});
    desktop.minimizeWindow(app.windows[0]);
    EXPECT_EQ(desktop.focusedWindow(app.pid), app.windows[1]);
    desktop.minimizeWindow(app.windows[1]);
    // With every window minimised the application has no focused window, which reads as nullopt
    // rather than as the last one.
    EXPECT_EQ(desktop.focusedWindow(app.pid), std::nullopt);
}

// 4242 stands for a process, window or space that doesn't exist. The twin launch fails for the
// opposite reason: it asks for a process number that is already in use.
TEST_F(HeadlessDesktopControl, MistakesInTheControlApiAreReported) {
    auto app = launchApp("Safari", {"Docs"});
    EXPECT_THROW(desktop.closeWindow(4242), std::invalid_argument);
    EXPECT_THROW(desktop.quit(4242), std::invalid_argument);
    EXPECT_THROW(desktop.switchToSpace(4242), std::invalid_argument);
    EXPECT_THROW(desktop.launch({.pid = app.pid, .name = "Twin"}), std::invalid_argument);
    EXPECT_THROW(openWindow(app.pid, "Lost", 4242), std::invalid_argument);
    EXPECT_THROW(desktop.windowLabelled("nothing"), std::invalid_argument);
    EXPECT_THROW(desktop.launchInstalled("Nothing"), std::invalid_argument);
}

// Every space added, by a display, one at a time or after the displays were all replaced, is found
// on its own display; a number nobody holds is not found, and a number held is not taken twice.
TEST_F(HeadlessDesktopControl, EverySpaceAddedIsFoundOnItsOwnDisplay) {
    desktop.removeAllDisplays();
    const std::string left = desktop.addDisplay({.identifier = "left", .spaces = {{.id = 1}, {.id = 2}}});
    const std::string right =
        desktop.addDisplay({.identifier = "right", .frame = {1440, 0, 1440, 900}, .spaces = {{.id = 3}}});
    std::vector<std::pair<SpaceID, std::string>> added{{1, left}, {2, left}, {3, right}};
    // Additions alternate between the displays, so neighbouring numbers belong to different ones
    // and a lookup that assumed one block of numbers per display would fail.
    for (int round = 0; round < 3; ++round) {
        added.emplace_back(desktop.addSpace(left), left);
        added.emplace_back(desktop.addSpace(right, true), right);
    }
    for (const auto& [space, display] : added) {
        desktop.switchToSpace(space);
        EXPECT_EQ(desktop.currentSpace(display), space) << "space " << space;
    }
    EXPECT_THROW(
        desktop.addDisplay({.identifier = "third", .frame = {2880, 0, 1440, 900}, .spaces = {{.id = 5}}}),
        std::invalid_argument)
        << "a space number already held";
    // Numbers are handed out in sequence: after 1 to 3, the six additions get 4 to 9, so 5 is
    // taken above and 10 is still free here.
    EXPECT_THROW(desktop.switchToSpace(added.back().first + 1), std::invalid_argument);

    // The same numbers on new displays, with the roles swapped.
    desktop.removeAllDisplays();
    EXPECT_THROW(desktop.switchToSpace(1), std::invalid_argument) << "no display holds a space";
    desktop.addDisplay({.identifier = "right", .spaces = {{.id = 2}, {.id = 1}}});
    desktop.addDisplay({.identifier = "left", .frame = {1440, 0, 1440, 900}, .spaces = {{.id = 3}}});
    SpaceID next = desktop.addSpace("left");
    // The sequence survives the removal of the displays, and the refused third display used up no
    // number: the next one is 10, not 4.
    EXPECT_EQ(next, added.back().first + 1);
    for (const auto& [space, display] : std::vector<std::pair<SpaceID, std::string>>{
             {1, "right"}, {2, "right"}, {3, "left"}, {next, "left"}}) {
        desktop.switchToSpace(space);
        EXPECT_EQ(desktop.currentSpace(display), space) << "space " << space;
    }
    EXPECT_THROW(desktop.switchToSpace(4), std::invalid_argument) << "a space of the displays removed";
}

// A new icon reaches handles taken after the change and is announced once; the same picture again
// (however it was made) and an application's own placeholder are no change.
TEST_F(HeadlessDesktopControl, ANewApplicationIconIsAnnouncedOnceAndCarriedByLaterHandles) {
    auto app = launchApp("Safari", {"Docs"});
    const auto before = workspace::runningApplication(app.pid);
    ASSERT_TRUE(before && before->icon());
    // A copy of the picture, needed later both to check the old handle and to set the same icon
    // explicitly.
    const Bitmap placeholder = *before->icon();
    settle();
    listenToWorkspace();

    desktop.setApplicationIcon(app.pid, Bitmap(32, 32, 0xFF112233u, "first"));
    // Same size and pixels as the icon just set, but built from a pixel array and without the
    // "first" argument; equality goes by the picture, so this call announces nothing.
    desktop.setApplicationIcon(app.pid, Bitmap::fromPixels(32, 32, std::vector<std::uint32_t>(32 * 32, 0xFF112233u)));
    settle();
    ASSERT_THAT(workspaceNames(), ElementsAre("ApplicationIconDidChange"));
    const auto* announced = received[0].userInfo->at(std::string(workspace::keys::application))
                                .as<workspace::RunningApplication>();
    ASSERT_NE(announced, nullptr);
    EXPECT_EQ(announced->icon(), Bitmap(32, 32, 0xFF112233u));
    EXPECT_EQ(received[0].userInfo->at(std::string(workspace::keys::processIdentifier)).numberAs<Pid>(), app.pid);
    EXPECT_EQ(workspace::runningApplication(app.pid)->icon(), Bitmap(32, 32, 0xFF112233u));
    EXPECT_EQ(before->icon(), placeholder) << "a handle keeps the icon it was taken with";
    // Handles compare by launch, so two of them are equal even though their icons now differ.
    EXPECT_EQ(*before, *workspace::runningApplication(app.pid)) << "still the same launch";

    // No icon of its own: back to the placeholder it launched with, announced; then nothing more.
    desktop.setApplicationIcon(app.pid, std::nullopt);
    desktop.setApplicationIcon(app.pid, placeholder);
    settle();
    // Two entries in total: one from the first change and one from the return to the placeholder.
    // Setting the placeholder explicitly adds none.
    EXPECT_THAT(workspaceNames(), ElementsAre("ApplicationIconDidChange", "ApplicationIconDidChange"));
    EXPECT_EQ(workspace::runningApplication(app.pid)->icon(), placeholder);

    EXPECT_THROW(desktop.setApplicationIcon(4242, Bitmap(8, 8)), std::invalid_argument);
}

TEST_F(HeadlessDesktopControl, InstalledApplicationsLaunchOnceAndAreActivatedAfterwards) {
    desktop.installApplication({.name = "Calculator", .bundleIdentifier = "com.apple.calculator"});
    Pid first = desktop.launchInstalled("com.apple.calculator");
    // Takes the front from Calculator, so that the next launchInstalled has something to activate.
    // That call finds it by name where the first used the bundle identifier.
    launchApp("Safari", {"Docs"});
    EXPECT_EQ(desktop.launchInstalled("Calculator"), first);
    EXPECT_EQ(desktop.frontmostPid(), first);
    EXPECT_EQ(workspace::runningApplications("com.apple.calculator").size(), 1u);
}

// The observer and the tap are still held by locals when reset() runs, so the zero counts come
// from the reset itself and not from their destructors.
TEST_F(HeadlessDesktopControl, ResetLeavesNothingBehind) {
    auto app = launchApp("Safari", {"Docs"});
    auto [error, observer] =
        ax::Observer::create(app.pid, [](auto&, const auto&, const auto&, const auto&) {});
    observer->addNotification(app.element(), "AXTitleChanged", {});
    dispatch::RunLoop::main().addSource(observer->runLoopSource());
    auto tap = events::EventTap::create(events::TapLocation::hid, events::maskKeyboard,
                                        [](const events::Event& event) { return std::optional(event); });
    workspace::notificationCenter().addObserver("", std::nullopt, [](const workspace::Notification&) {});
    desktop.failNextAccessibilityCalls(5, ax::Error::failure);
    desktop.revokeAccessibility();

    desktop.reset();
    EXPECT_TRUE(workspace::runningApplications().empty());
    EXPECT_EQ(desktop.liveObserverCount(), 0u);
    EXPECT_EQ(desktop.liveEventTapCount(), 0u);
    EXPECT_EQ(workspace::notificationCenter().observerCount(), 0u);
    EXPECT_TRUE(ax::isProcessTrusted());
    auto again = launchApp("Safari", {"Docs"});
    // Would return the injected failure if any of the five requested above had outlived the reset.
    EXPECT_TRUE(ax::copyAttributeValue(again.element(), "AXWindows").ok());
    EXPECT_EQ(desktop.records().attributeWrites.size(), 0u);
}

// A program on a real desktop runs for weeks: there, nothing it does is kept in the records.
TEST_F(HeadlessDesktopControl, RecordsTurnedOffKeepNothingUntilTurnedOnAgainAndClearingKeepsTheChoice) {
    auto app = launchApp("Safari", {"Docs", "Mail"});
    // Leaves one entry in each of the three lists that `kept` adds up, so one run with records on
    // counts 3.
    auto act = [&] {
        ax::performAction(windowElement(app.windows[1]), "AXRaise");
        ax::setAttributeValue(windowElement(app.windows[0]), "AXMain", Value(true));
        workspace::open("https://example.com");
    };
    auto kept = [&] {
        const DesktopRecords records = desktop.records();
        return records.performedActions.size() + records.attributeWrites.size() + records.openedURLs.size();
    };
    desktop.keepRecords(false);
    for (int i = 0; i < 3; ++i) {
        act();
    }
    EXPECT_EQ(kept(), 0u);
    desktop.clearRecords();
    act();
    EXPECT_EQ(kept(), 0u) << "clearing turned the records back on";
    desktop.keepRecords(true);
    act();
    // Exactly the 3 entries of the last run: the four runs made while records were off aren't
    // added afterwards.
    EXPECT_EQ(kept(), 3u);
    desktop.keepRecords(false);
    desktop.reset();
    EXPECT_TRUE(desktop.records().kept) << "a reset desktop keeps records, as tests expect";
}

}  // namespace
}  // namespace platform::headless
