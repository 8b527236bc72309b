/*
 * Drives the controller against a simulated desktop and checks what it leaves behind: stored
 * windows, their most-recently-used order, removal announcements, live accessibility observers and
 * log lines. A test usually launches applications, calls startTracking(), acts on the desktop,
 * then lets the queued work run before it asserts; assertions made before that would see the old
 * state. settle() runs what is due now, while settleFully() also lets the delayed window reads
 * happen. Log counts build up over a test, so a test that measures one phase clears the log first.
 */
#include "Application/Model/WindowDataStoreController.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "Application/Testing/WindowTrackingTest.h"
#include "Platform/Headless/AccessibilityFaults.h"
#include "Platform/Headless/Scene.h"
#include "Platform/Workspace/NotificationCenter.h"

namespace velmar {
namespace {

namespace ax = platform::ax;
using platform::headless::AccessibilityFault;
using platform::headless::AccessibilityOperation;
using platform::headless::ApplicationSpec;
using platform::headless::WindowSpec;

// Builds a fault for one operation on one element. Without a count the fault holds for every later
// read, which the test of the zero window number relies on: it expects all five reads to fail.
AccessibilityFault fault(ax::Error error,
                         AccessibilityOperation operation,
                         const ax::Element& element,
                         std::optional<int> times = std::nullopt) {
    AccessibilityFault fault;
    fault.error = error;
    fault.operation = operation;
    fault.element = element;
    fault.times = times;
    return fault;
}

class WindowDataStoreControllerTest : public testing::WindowTrackingTest {
protected:
    // Counts messages, not occurrences: a message that holds the text twice adds one. The count
    // covers everything since the log was last cleared.
    std::size_t logLinesContaining(const std::string& text) {
        std::size_t count = 0;
        for (const auto& message : tracking.log->messages()) {
            count += message.find(text) != std::string::npos ? 1 : 0;
        }
        return count;
    }
    // Returns an empty list both for an application without an entry and for one whose entry is
    // empty. A test that must tell these apart has to look at the snapshot itself.
    std::vector<WindowID> observedWindows(Pid pid) {
        auto snapshot = tracking.controller->observedSnapshot();
        auto found = snapshot.windows.find(pid);
        return found == snapshot.windows.end() ? std::vector<WindowID>{} : found->second;
    }
};

// Five reads of three windows make fifteen sightings, which must still end as three stored windows
// and one set of observers.
TEST_F(WindowDataStoreControllerTest, WindowsFoundAtStartAreStoredOnceWithOneSetOfObserversDespiteFiveReads) {
    auto app = launchApp("Editor", {"One", "Two", "Three"});
    settle();
    startTracking();

    EXPECT_EQ(stored(app.pid),
              (std::vector<std::string>{entry(app.windows[0], "One"), entry(app.windows[1], "Two"),
                                        entry(app.windows[2], "Three")}));
    EXPECT_EQ(tracking.windowDataStore->processes().size(), 1u);
    // The count is exact and is taken right after startTracking(), so that helper has to carry the
    // clock past the last read at 2.0 s.
    EXPECT_EQ(logLinesContaining("Found windows=["), 5u) << "read at once and after 0.01, 0.5, 1.0 and 2.0 s";
    EXPECT_EQ(tracking.controller->observedSnapshot().processes, (std::vector<Pid>{app.pid}));
    EXPECT_EQ(observedWindows(app.pid).size(), 3u);
    // New-window and focus observers of the application, title and destruction observers per window.
    EXPECT_EQ(desktop.liveObserverCount(), 2u + 2u * 3u);
}

// Walks the clock up to each delay in turn, so that a read that comes early, late or twice changes
// a count.
TEST_F(WindowDataStoreControllerTest, TheWindowsReadsFollowTheArrivalOfAnIdentifierAtTheirDelays) {
    startTracking();
    tracking.log->clear();
    // Launched without activation, because an activation is an arrival of its own and would bring
    // further reads that mix with these.
    auto app = launchApp("Late", {"Doc"}, /*activate=*/false);
    settle();
    const auto reads = [&] {
        // The pid directly follows the opening bracket, so a read counts only when it found a
        // window and the first one belongs to this application.
        return logLinesContaining("Found windows=[<AXUIElement window pid=" + std::to_string(app.pid));
    };
    // Only the immediate read has happened: settle() does not move the clock as far as 0.01 s.
    EXPECT_EQ(reads(), 1u);
    advance(0.01);
    EXPECT_EQ(reads(), 2u);
    // The steps add up: 0.01 + 0.49 reaches the read at 0.5 s, and the next 0.5 the one at 1.0 s.
    advance(0.49);
    EXPECT_EQ(reads(), 3u);
    advance(0.5);
    EXPECT_EQ(reads(), 4u);
    // The clock stands at 1.99 s, just short of the last delay, so the count must not move yet;
    // the next 0.01 s brings the fifth read.
    advance(0.99);
    EXPECT_EQ(reads(), 4u);
    advance(0.01);
    EXPECT_EQ(reads(), 5u);
}

// Launch and activation both report the same pid. Both go through the intake, but only the first
// may create a record and observers.
TEST_F(WindowDataStoreControllerTest, ALaunchedThenActivatedApplicationIsRegisteredOnce) {
    startTracking();
    auto app = launchApp("Editor", {"Doc"}, /*activate=*/false);
    settleFully();
    desktop.activate(app.pid);
    settleFully();
    EXPECT_EQ(stored(app.pid), (std::vector<std::string>{entry(app.windows[0], "Doc")}));
    EXPECT_EQ(tracking.controller->observedSnapshot().processes, (std::vector<Pid>{app.pid}));
    // Two observers for the application and two for its one window; a second registration would
    // raise this.
    EXPECT_EQ(desktop.liveObserverCount(), 4u);
    EXPECT_EQ(logLinesContaining("Adding new process if not exists "), 2u) << "launch, then activation";
    EXPECT_EQ(logLinesContaining("Setting up observers for proccess="), 1u);
}

TEST_F(WindowDataStoreControllerTest, AWindowWhoseNumberReadsAsZeroIsNeverStored) {
    auto app = launchApp("Editor", {"Numberless", "Fine"});
    // The fault hits only the first window and never runs out, so its number cannot be read at any
    // of the five reads. The second window shows that one bad window does not stop the rest of the
    // read.
    desktop.injectAccessibilityFault(
        fault(ax::Error::failure, AccessibilityOperation::getWindow, windowElement(app.windows[0])));
    startTracking();
    EXPECT_EQ(stored(app.pid), (std::vector<std::string>{entry(app.windows[1], "Fine")}));
    EXPECT_EQ(logLinesContaining("Skipped adding window because windowID is 0. window="), 5u)
        << "each sighting";
    EXPECT_EQ(observedWindows(app.pid), (std::vector<WindowID>{app.windows[1]}));
}

// Two places apply the filter differently: the intake leaves the application out, whereas the
// rescan after a space change registers it and its windows are then refused one by one as they are
// added.
TEST_F(WindowDataStoreControllerTest,
       AnExcludedApplicationIsRegisteredOnlyAtTheFirstSpaceChangeAndNeverGetsWindows) {
    auto excluded = desktop.launch(ApplicationSpec{.name = "Notification Center",
                                                   .bundleIdentifier = "com.apple.notificationcenterui",
                                                   .windows = {WindowSpec{.title = "Banner"}},
                                                   .activate = false});
    startTracking();
    EXPECT_FALSE(tracking.windowDataStore->process(excluded));

    desktop.switchToSpace(desktop.addSpace());
    settleFully();
    // A second space change checks that a further rescan, now with the application already
    // registered, still lets no window in.
    desktop.switchToSpace(desktop.spaces().front());
    settleFully();
    ASSERT_TRUE(tracking.windowDataStore->process(excluded));
    EXPECT_TRUE(stored(excluded).empty());
    EXPECT_EQ(tracking.controller->observedSnapshot().processes, (std::vector<Pid>{excluded}));
    // Without this line the empty store could also mean that the windows were never looked at. The
    // number of skips depends on how many reads ran, so only its presence is checked.
    EXPECT_GT(logLinesContaining("Skipped adding window because process filtered window="), 0u);
}

TEST_F(WindowDataStoreControllerTest, AWindowThatClosesWhileBeingAddedIsRemovedWithOneRemovedEvent) {
    // A debug line that prints the element would use up the single successful pid read set up
    // below, and the add would fail before the window reached the store.
    tracking.log->setThreshold(logging::Level::info);  // no debug line reads the pid
    auto app = launchApp("Editor", {"Fleeting"});
    const ax::Element element = windowElement(app.windows[0]);
    // Its pid reads once, then the window is gone.
    desktop.injectAccessibilityFault(fault(ax::Error::success, AccessibilityOperation::getPid, element, 1));
    // Injected second and without a count: the one success is used up first, then every pid read
    // reports an element that no longer exists.
    desktop.injectAccessibilityFault(
        fault(ax::Error::invalidUIElement, AccessibilityOperation::getPid, element));
    startTracking();
    EXPECT_TRUE(stored(app.pid).empty());
    // Exactly one, although later reads may come upon the same element: it must not be stored and
    // announced again.
    ASSERT_EQ(removed.size(), 1u);
    EXPECT_EQ(removed[0].windowID, app.windows[0]);
    EXPECT_TRUE(observedWindows(app.pid).empty());
}

TEST_F(WindowDataStoreControllerTest, ADestroyedWindowLeavesWithItsLatestTitleAndItsObservers) {
    auto app = launchApp("Editor", {"Doc", "Other"});
    startTracking();
    auto before = order();
    // The place of the window in the overall order, before its title changes. If the entry were
    // missing, find() would give the end, which is 2 for two windows, and the assertion below
    // would stop the test before the place is used.
    const auto place = std::find(before.begin(), before.end(), entry(app.windows[0], "Doc")) - before.begin();
    ASSERT_LT(place, 2);
    desktop.retitleWindow(app.windows[0], "Doc (edited)");
    settle();
    EXPECT_EQ(stored(app.pid).front(), entry(app.windows[0], "Doc (edited)"));
    EXPECT_EQ(order().at(static_cast<std::size_t>(place)), entry(app.windows[0], "Doc (edited)"))
        << "a new title keeps the window's place";

    desktop.closeWindow(app.windows[0]);
    settle();
    ASSERT_EQ(removed.size(), 1u);
    // The event carries the window as the store last held it, so the title change must have
    // reached the store before the removal.
    EXPECT_EQ(removed[0].title, "Doc (edited)");
    EXPECT_EQ(stored(app.pid), (std::vector<std::string>{entry(app.windows[1], "Other")}));
    EXPECT_EQ(observedWindows(app.pid), (std::vector<WindowID>{app.windows[1]}));
    EXPECT_EQ(desktop.liveObserverCount(), 2u + 2u);

    // Closes the last window. The snapshot is read directly here because observedWindows() would
    // return the same empty list if the application's entry were gone.
    desktop.closeWindow(app.windows[1]);
    settle();
    auto snapshot = tracking.controller->observedSnapshot();
    ASSERT_TRUE(snapshot.windows.contains(app.pid)) << "the application's map stays, empty";
    EXPECT_TRUE(snapshot.windows.at(app.pid).empty());
    // The record remembers that it once had a window, even with none left.
    EXPECT_TRUE(tracking.windowDataStore->process(app.pid)->hasHadWindow);
}

TEST_F(WindowDataStoreControllerTest, AClosedWindowWhoseDestructionWentUnheardLeavesAtTheNextSpaceChange) {
    auto app = launchApp("Editor", {"Doc", "Other"});
    // One registration for the destruction notification fails, that of the first window, so
    // closing it reaches no observer.
    desktop.failNotificationRegistration(1, ax::Error::failure, "AXUIElementDestroyed", app.pid);
    startTracking();
    desktop.closeWindow(app.windows[0]);
    settleFully();
    // Asserted, not just expected: if the closed window had already left, the space change below
    // would prove nothing.
    ASSERT_EQ(stored(app.pid).size(), 2u) << "the destruction was not heard";

    // The rescan finds that the stored element no longer exists, removes it and announces it like
    // any other removal.
    desktop.switchToSpace(desktop.addSpace());
    settle();
    EXPECT_EQ(stored(app.pid), (std::vector<std::string>{entry(app.windows[1], "Other")}));
    ASSERT_EQ(removed.size(), 1u);
    EXPECT_EQ(removed[0].windowID, app.windows[0]);
    EXPECT_EQ(observedWindows(app.pid), (std::vector<WindowID>{app.windows[1]}));
}

TEST_F(WindowDataStoreControllerTest, TerminationDropsTheApplicationItsObserversAndAnnouncesItsWindows) {
    auto app = launchApp("Editor", {"One", "Two"});
    auto other = launchApp("Other", {"Stays"});
    startTracking();
    // Editor has 2 + 2 * 2 = 6 observers and Other has 2 + 2 = 4, ten in all. After Editor quits,
    // Other's four must remain.
    EXPECT_EQ(desktop.liveObserverCount(), 2u * (2u + 2u) + 2u);

    desktop.quit(app.pid);
    settle();
    EXPECT_FALSE(tracking.windowDataStore->process(app.pid));
    EXPECT_EQ(order(), (std::vector<std::string>{entry(other.windows[0], "Stays")}));
    EXPECT_EQ(tracking.controller->observedSnapshot().processes, (std::vector<Pid>{other.pid}));
    EXPECT_EQ(desktop.liveObserverCount(), 4u);
    ASSERT_EQ(removed.size(), 2u) << "every window that leaves the store is announced";
    EXPECT_EQ(removed[0].windowID, app.windows[0]);
    EXPECT_EQ(removed[1].windowID, app.windows[1]);
}

TEST_F(WindowDataStoreControllerTest, TerminatedApplicationsLeaveNoCachedImagesBehind) {
    auto app = launchApp("Editor", {"One", "Two"});
    startTracking();
    for ([[maybe_unused]] const auto& [processRef, windowRef] :
         tracking.lastFocusWindowDataStore->sortedWindows()) {
        const Window& window = *windowRef;
        // Asking for an image is what puts it in the store, so the loop leaves one cached image
        // per window.
        tracking.windowImageStore->image(window);
    }
    EXPECT_EQ(tracking.windowImageStore->imageCount(), 2u);
    desktop.quit(app.pid);
    settle();
    EXPECT_EQ(tracking.windowImageStore->imageCount(), 0u);
}

TEST_F(WindowDataStoreControllerTest, AReusedProcessIdentifierIsRegisteredAfresh) {
    auto first = desktop.launch(ApplicationSpec{.name = "First", .windows = {WindowSpec{.title = "Old"}}});
    startTracking();
    desktop.quit(first);
    settle();
    // The second application is given the first one's pid on purpose. Any record or observer left
    // under that pid would make it pass for the old application.
    desktop.launch(ApplicationSpec{.pid = first, .name = "Second", .windows = {WindowSpec{.title = "New"}}});
    settleFully();
    ASSERT_TRUE(tracking.windowDataStore->process(first));
    EXPECT_EQ(tracking.windowDataStore->process(first)->name, "Second");
    EXPECT_EQ(stored(first).size(), 1u);
    // An entry is the window number, a colon and the title. The new window's number is not known
    // here, so only the part from the colon on is compared.
    EXPECT_EQ(stored(first)[0].substr(stored(first)[0].find(':')), ":New");
    EXPECT_EQ(desktop.liveObserverCount(), 4u);
}

// The new window arrives by its creation notification, by reads of the application and by the
// activation's reads, and must still have one entry and one set of observers.
TEST_F(WindowDataStoreControllerTest, AWindowSeenByScanAndNotificationIsStoredOnce) {
    auto app = launchApp("Editor", {"Doc"});
    startTracking();
    auto created = openWindow(app.pid, "New");
    settleFully();
    desktop.activate(app.pid);  // and read again by the activation's scans
    settleFully();
    EXPECT_EQ(stored(app.pid),
              (std::vector<std::string>{entry(app.windows[0], "Doc"), entry(created, "New")}));
    EXPECT_EQ(observedWindows(app.pid).size(), 2u);
}

// Each new window brings three notifications, and they bring all of the application's windows:
// a window that a burst brings many times before the controller's queue runs is read and handed
// to the store at most once, and the store ends with every window once, in the order first
// brought. One the store holds already with the title it has is not handed to it again.
TEST_F(WindowDataStoreControllerTest, AWindowABurstBringsManyTimesIsReadAndStoredAtMostOncePerBlock) {
    std::vector<std::string> titles;
    for (int i = 0; i < 30; ++i) {
        titles.push_back("Doc " + std::to_string(i));
    }
    auto app = launchApp("Editor", titles);
    startTracking();
    settleFully();
    // Drops the lines of the thirty adds at the start, so that the counts below cover the burst
    // alone.
    tracking.log->clear();

    // The windows open with no settling in between, so their notifications pile up and the adds
    // can share a block on the queue.
    std::vector<platform::WindowNumber> created;
    for (int i = 0; i < 3; ++i) {
        created.push_back(openWindow(app.pid, "New " + std::to_string(i)));
    }
    settleFully();

    std::vector<std::string> expected;
    for (int i = 0; i < 30; ++i) {
        expected.push_back(entry(app.windows[static_cast<std::size_t>(i)], titles[static_cast<std::size_t>(i)]));
    }
    // The first notification brings its own window, then the application's, newest first.
    for (int i : {0, 2, 1}) {
        expected.push_back(entry(created[static_cast<std::size_t>(i)], "New " + std::to_string(i)));
    }
    EXPECT_EQ(stored(app.pid), expected);
    EXPECT_EQ(observedWindows(app.pid).size(), 33u);
    // The notifications brought "Doc 7" again: stored already, with that title.
    EXPECT_EQ(logLinesContaining("Adding window to store Window(element: <AXUIElement window pid=" +
                                 std::to_string(app.pid) + " window=" + std::to_string(app.windows[7]) + ">"),
              0u);
    // The new windows were each read and handed to the store once.
    EXPECT_EQ(logLinesContaining("Adding window to store Window(element: <AXUIElement window pid=" +
                                 std::to_string(app.pid) + " window=" + std::to_string(created[1]) + ">"),
              1u);
}

// A window the store holds is not handed to it again while its title is the one the store was
// last given; one whose title differs is, as any add: the store takes the new title.
TEST_F(WindowDataStoreControllerTest, AStoredWindowBroughtAgainIsStoredAgainOnlyWhenItsTitleDiffers) {
    auto app = launchApp("Editor", {"Doc 0", "Doc 1"});
    startTracking();
    settleFully();
    // Renamed where no notification tells of it.
    desktop.setWindowAttribute(app.windows[1], "AXTitle", Value("Renamed quietly"));
    // Cleared after the silent rename, so the lines counted below come from the notifications of
    // the new window.
    tracking.log->clear();

    const auto created = openWindow(app.pid, "New");  // brings every window of the application
    settleFully();

    EXPECT_EQ(stored(app.pid), (std::vector<std::string>{entry(app.windows[0], "Doc 0"),
                                                          entry(app.windows[1], "Renamed quietly"),
                                                          entry(created, "New")}));
    // "Doc 0" still has the title the store was last given, so it costs a title read and no add.
    EXPECT_EQ(logLinesContaining("Adding window to store Window(element: <AXUIElement window pid=" +
                                 std::to_string(app.pid) + " window=" + std::to_string(app.windows[0]) + ">"),
              0u);
    // "Renamed quietly" differs from the remembered "Doc 1", so the add goes through and updates
    // the title in place. How often this is logged is left open.
    EXPECT_GT(logLinesContaining("Updating existing window title window=Window(element: <AXUIElement window pid=" +
                                 std::to_string(app.pid) + " window=" + std::to_string(app.windows[1]) + ">"),
              0u);
}

TEST_F(WindowDataStoreControllerTest, StartingAgainAddsNoSecondSetOfSubscriptionsOrObservers) {
    auto app = launchApp("Editor", {"Doc"});
    startTracking();
    // Both counts are taken after one start and compared after the second, so a restart that adds
    // observers without releasing the earlier ones shows up here.
    const auto observersAfterOneStart = desktop.liveObserverCount();

    const auto workspaceObserversAfterOneStart = platform::workspace::notificationCenter().observerCount();

    startTracking();  // the permission listener's restart
    EXPECT_EQ(desktop.liveObserverCount(), observersAfterOneStart);
    EXPECT_EQ(platform::workspace::notificationCenter().observerCount(), workspaceObserversAfterOneStart);
    EXPECT_EQ(tracking.controller->observedSnapshot().processes, (std::vector<Pid>{app.pid}));
    EXPECT_EQ(observedWindows(app.pid).size(), 1u);

    // Tracking goes on as after one start: one intake, one space-change rescan, one clean-up.
    tracking.log->clear();
    // Not activated, so one intake logs this application once; a surviving earlier intake would
    // log it a second time.
    auto launched = launchApp("Second", {"Two"}, /*activate=*/false);
    settleFully();
    EXPECT_EQ(logLinesContaining("Adding new process if not exists "), 1u);
    EXPECT_EQ(logLinesContaining("Found windows=[<AXUIElement window pid=" + std::to_string(launched.pid)),
              5u);

    tracking.log->clear();
    desktop.switchToSpace(desktop.addSpace());
    settle();
    // One line per running application. A second space-change subscription would rescan both again
    // and make it four.
    EXPECT_EQ(logLinesContaining("Adding new process if not exists "), 2u)
        << "one rescan of the two applications";

    desktop.switchToSpace(desktop.spaces().front());
    settle();
    desktop.quit(app.pid);
    settle();
    EXPECT_EQ(removed.size(), 1u);

    desktop.activate(launched.pid);
    settle();
    EXPECT_EQ(order().front(), entry(launched.windows[0], "Two"));
}

// Each pass changes the space twice, which makes ten rescans. Any that kept its subscription would
// stay in the controller's bag and add up over a long session.
TEST_F(WindowDataStoreControllerTest, RescansEndTheirSubscriptionsWhenDone) {
    launchApp("Editor", {"Doc"});
    startTracking();
    const auto space = desktop.addSpace();
    for (int i = 0; i < 5; ++i) {
        desktop.switchToSpace(space);
        settle();
        desktop.switchToSpace(desktop.spaces().front());
        settle();
    }
    // Zero is reachable because the lasting subscriptions are held elsewhere: the intake has its
    // own bag, and the space, termination and icon subscriptions each have a serial disposable.
    EXPECT_EQ(tracking.controller->pendingSubscriptionCount(), 0u);
}

// Ties each line to the operation name it is logged under as well as to its text, so changing
// either one fails the test.
TEST_F(WindowDataStoreControllerTest, LogLinesOfAnAddedWindowNameTheOperation) {
    auto app = launchApp("Editor", {"Doc"});
    startTracking();
    EXPECT_TRUE(tracking.log->containsFrom("add(element:)", "Adding window to store Window(element: "));
    EXPECT_TRUE(
        tracking.log->containsFrom("add(element:)", " pid=" + std::to_string(app.pid) + " windowTitle=Doc"));
    EXPECT_TRUE(tracking.log->containsFrom(
        "subscribeToProcessObservable(observable:)",
        "Adding new process if not exists Process(pid: " + std::to_string(app.pid)));
    EXPECT_TRUE(
        tracking.log->containsFrom("setupObservers(forProcess:withPid:)", " pid=" + std::to_string(app.pid)));
}

// The windows open at start are listed in the order the screen shows them, front to back: the
// frontmost application's front window first, not last (tracking finds them application by
// application, and each window it adds would otherwise go in front of those found before).
TEST_F(WindowDataStoreControllerTest, TheOrderAtStartIsTheWindowServersFrontToBack) {
    platform::headless::Scene::parse(R"({
      "frontmost": "Safari",
      "applications": [
        {"name": "Safari", "windows": [{"title": "Documentation"}, {"title": "News"}]},
        {"name": "Mail", "windows": [{"title": "Inbox"}]},
        {"name": "Notes", "windows": [{"title": "Ideas", "label": "ideas"}]},
        {"name": "Terminal", "windows": [{"title": "build"}]},
        {"name": "Velmar", "bundleIdentifier": "com.hestovar.velmar", "current": true}
      ]})")
        .applyTo(desktop);
    // The scene has to be in place before tracking starts, since the first start() is the one that
    // takes over the front-to-back order.
    settle();
    startTracking();

    std::vector<std::string> titles;
    for (const auto& [process, window] : tracking.lastFocusWindowDataStore->sortedWindows()) {
        titles.push_back(window->title);
    }
    // Applications follow one another front to back, each with its own windows in order: both
    // windows of the frontmost one come before "Inbox".
    EXPECT_EQ(titles, (std::vector<std::string>{"Documentation", "News", "Inbox", "Ideas", "build"}));

    // What is used from then on comes first, as always.
    desktop.focusWindow(desktop.windowLabelled("ideas"));
    settle();
    // "Ideas" was fourth at the start. Focusing it moves it to the front, so the order taken at
    // the start is only a beginning and later use overrides it.
    EXPECT_EQ(tracking.lastFocusWindowDataStore->sortedWindows().front().second->title, "Ideas");
}

}  // namespace
}  // namespace velmar
