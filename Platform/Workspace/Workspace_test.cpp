/*
 * Checks the workspace functions against the fixture's simulated desktop. The tests launch,
 * activate and quit applications through `desktop`, then read the result either straight from the
 * ws:: functions or from the notifications listen() has collected. The two differ in timing: a
 * query answers at once, while a notification reaches its observer only when settle() lets the
 * main run loop deliver it. A test that counts notifications therefore calls listen() before the
 * change and settle() before the check.
 */
#include "Platform/Workspace/Workspace.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Platform/Headless/HeadlessTestFixture.h"

namespace platform::headless {
namespace {

namespace ws = platform::workspace;

// Collects what the notification center delivers during one test. The observers hold `this` and
// write to `received` and `onMainThread`, so none of them may be called once the fixture is gone.
class WorkspaceTest : public HeadlessDesktopTest {
protected:
    // Records every workspace notification of these names, and whether each came on the main thread.
    void listen(std::initializer_list<std::string_view> names) {
        // Tokens are stored in the order of the names, so tokens[0] removes the observer of the
        // first name. A name given twice gets two observers, and each post of it is then recorded
        // twice.
        for (auto name : names) {
            tokens.push_back(ws::notificationCenter().addObserver(
                std::string(name), std::nullopt, [this](const ws::Notification& notification) {
                    // The flag is carried along with &&, so a single delivery on another thread
                    // leaves it false for the rest of the test.
                    onMainThread = onMainThread && dispatch::isMainThread();
                    received.push_back(notification);
                }));
        }
    }
    // Names in order of arrival with repeats kept, so that comparing with a list checks order and
    // count together.
    std::vector<std::string> receivedNames() const {
        std::vector<std::string> names;
        for (const auto& notification : received) {
            names.push_back(notification.name);
        }
        return names;
    }
    // Gives nullopt, not a crash, when the notification has no userInfo or no process identifier
    // in it; a comparison with a pid then simply fails.
    static std::optional<Pid> pidIn(const ws::Notification& notification) {
        if (!notification.userInfo) {
            return std::nullopt;
        }
        auto found = notification.userInfo->find(std::string(ws::keys::processIdentifier));
        return found == notification.userInfo->end() ? std::nullopt : found->second.numberAs<Pid>();
    }

    std::vector<ws::NotificationCenter::ObserverToken> tokens;
    std::vector<ws::Notification> received;
    // Starts out true, so it says something only after a test has made sure that notifications did
    // arrive.
    bool onMainThread = true;
};

// One launch with activation posts two notifications and the quit a third. Safari is the only
// application here, so its end activates no other one.
TEST_F(WorkspaceTest, LaunchActivateAndTerminateArePostedOnTheMainRunLoopWithTheirUserInfo) {
    listen({ws::notifications::didLaunchApplication, ws::notifications::didActivateApplication,
            ws::notifications::didTerminateApplication});
    auto safari = launchApp("Safari", {"Docs"});
    // launchApp() has returned, yet no observer has been called: posting only queues the delivery.
    EXPECT_TRUE(received.empty());
    settle();
    desktop.quit(safari.pid);
    settle();

    // An ASSERT, because the lines below index received[0] to received[2].
    ASSERT_EQ(receivedNames(), (std::vector<std::string>{"NSWorkspaceDidLaunchApplicationNotification",
                                                         "NSWorkspaceDidActivateApplicationNotification",
                                                         "NSWorkspaceDidTerminateApplicationNotification"}));
    EXPECT_TRUE(onMainThread);
    EXPECT_EQ(pidIn(received[0]), safari.pid);
    EXPECT_EQ(pidIn(received[2]), safari.pid);
    const auto* activated =
        received[1].userInfo->at(std::string(ws::keys::application)).as<workspace::RunningApplication>();
    ASSERT_NE(activated, nullptr);
    EXPECT_EQ(activated->processIdentifier(), safari.pid);
    EXPECT_EQ(activated->localizedName(), "Safari");
    // This notification was delivered before the quit, yet its application now reports that it has
    // ended: isTerminated() tells the present state, not the state at the time of posting.
    EXPECT_TRUE(activated->isTerminated());
    EXPECT_THAT(received[0].description(),
                ::testing::StartsWith("Notification {name = NSWorkspaceDidLaunch"));
    EXPECT_THAT(received[0].description(),
                ::testing::HasSubstr("\"NSApplicationProcessIdentifier\": " + std::to_string(safari.pid)));
}

TEST_F(WorkspaceTest, ARemovedObserverHearsNothingMoreEvenOfWhatWasAlreadyPosted) {
    listen({ws::notifications::didActivateApplication});
    auto first = launchApp("Safari");
    auto second = launchApp("Mail");
    settle();
    // One activation for each launch; this is the count that must not grow after the removal.
    ASSERT_EQ(received.size(), 2u);
    desktop.activate(first.pid);  // on its way to the main run loop
    // The removal comes between the post and its delivery, so the center must look at its
    // observers again when it delivers.
    ws::notificationCenter().removeObserver(tokens[0]);
    settle();
    EXPECT_EQ(received.size(), 2u);
    EXPECT_EQ(ws::notificationCenter().observerCount(), 0u);
    (void)second;
}

// Both observers hear the first switch (2 received). With the first one removed, the switch back
// reaches only the second (3), and switching to the space already shown adds nothing.
TEST_F(WorkspaceTest, TwoObserversOfOneNameAreIndependent) {
    listen({ws::notifications::activeSpaceDidChange, ws::notifications::activeSpaceDidChange});
    SpaceID second = desktop.addSpace();
    desktop.switchToSpace(second);
    settle();
    ws::notificationCenter().removeObserver(tokens[0]);
    desktop.switchToSpace(desktop.spaces().front());
    desktop.switchToSpace(desktop.spaces().front());  // no change, no notification
    settle();
    EXPECT_EQ(received.size(), 3u);
    // A change of space names no application, and its notification comes without a userInfo.
    EXPECT_FALSE(received[0].userInfo);
}

// Launching Safari and then Mail activates each in turn (2). Activating Mail again changes
// nothing, and going back to Safari makes the third.
TEST_F(WorkspaceTest, ActivationIsPostedOnlyWhenTheActiveApplicationChanges) {
    listen({ws::notifications::didActivateApplication});
    auto safari = launchApp("Safari", {"Docs"});
    auto mail = launchApp("Mail", {"Inbox"});
    desktop.activate(mail.pid);
    desktop.activate(safari.pid);
    settle();
    ASSERT_EQ(received.size(), 3u);
    EXPECT_EQ(received[2]
                  .userInfo->at(std::string(ws::keys::application))
                  .as<workspace::RunningApplication>()
                  ->processIdentifier(),
              safari.pid);
}

TEST_F(WorkspaceTest, RunningApplicationsInLaunchOrderAndTheFrontmostOne) {
    auto safari = launchApp("Safari", {"Docs"});
    // Launched without activation, so launch order and the frontmost application can be told
    // apart: Mail is last in the list while Safari stays in front.
    auto mail = launchApp("Mail", {"Inbox"}, /*activate=*/false);
    auto apps = ws::runningApplications();
    ASSERT_EQ(apps.size(), 2u);
    EXPECT_EQ(apps[0].processIdentifier(), safari.pid);
    EXPECT_EQ(apps[1].processIdentifier(), mail.pid);
    EXPECT_EQ(apps[1].bundleIdentifier(), "com.example.mail");
    EXPECT_EQ(apps[1].bundleURL(), "file:///Applications/Mail.app/");
    EXPECT_EQ(apps[1].executableURL(), "file:///Applications/Mail.app/Contents/MacOS/Mail");
    ASSERT_TRUE(apps[1].icon());
    EXPECT_EQ(ws::frontmostApplication()->processIdentifier(), safari.pid);
    EXPECT_TRUE(apps[0].isActive());
    EXPECT_EQ(ws::runningApplications("com.example.mail").size(), 1u);
    EXPECT_FALSE(ws::runningApplication(99999));

    // Activation through the handle takes effect at once; frontmostApplication() sees it without a
    // settle().
    EXPECT_TRUE(apps[1].activate(ws::activateAllWindows | ws::activateIgnoringOtherApps));
    EXPECT_EQ(ws::frontmostApplication(), apps[1]);
    desktop.quit(mail.pid);
    // The snapshot in `apps` outlives the application. Its handle stays usable, reports the end
    // and refuses to activate.
    EXPECT_TRUE(apps[1].isTerminated());
    EXPECT_FALSE(apps[1].activate(0));
}

// The spec fixes the pid, so both launches get 700. Equality must therefore rest on more than the
// pid, and the old handle must not come back to life with the second launch.
TEST_F(WorkspaceTest, AReusedPidIsAnotherApplication) {
    ApplicationSpec spec;
    spec.name = "Safari";
    spec.pid = 700;
    desktop.launch(spec);
    auto first = *ws::runningApplication(700);
    desktop.quit(700);
    desktop.launch(spec);
    auto second = *ws::runningApplication(700);
    EXPECT_FALSE(first == second);
    EXPECT_TRUE(first.isTerminated());
    EXPECT_FALSE(second.isTerminated());
}

TEST_F(WorkspaceTest, ThisApplicationIsActiveOnlyWhenFrontmost) {
    ApplicationSpec self;
    self.name = "Velmar";
    self.pid = desktop.currentApplicationPid();
    // Keeps the launch from bringing this process to the front, so that the first check starts
    // from an inactive application.
    self.activate = false;
    desktop.launch(self);
    auto other = launchApp("Safari", {"Docs"});
    EXPECT_FALSE(ws::isCurrentApplicationActive());
    EXPECT_EQ(ws::currentApplication()->localizedName(), "Velmar");
    desktop.activate(self.pid.value());
    EXPECT_TRUE(ws::isCurrentApplicationActive());
    (void)other;
}

TEST_F(WorkspaceTest, LaunchingByURLStartsOrActivatesAnInstalledApplication) {
    ApplicationSpec calculator;
    calculator.name = "Calculator";
    calculator.bundleIdentifier = "com.apple.calculator";
    calculator.windows = {WindowSpec{.title = "Calculator"}};
    // Installing only makes the bundle known to the desktop; nothing runs until
    // launchApplication() is called with its URL.
    desktop.installApplication(calculator);
    listen({ws::notifications::didLaunchApplication});

    auto launched = ws::launchApplication("file:///Applications/Calculator.app/", ws::launchAsync, {});
    ASSERT_TRUE(launched.application);
    EXPECT_EQ(launched.application->localizedName(), "Calculator");
    // The same bundle without the closing slash. It must lead to the running application, not to a
    // second one.
    auto again = ws::launchApplication("file:///Applications/Calculator.app", ws::launchAsync, {});
    EXPECT_EQ(again.application, launched.application);
    auto missing = ws::launchApplication("file:///Applications/Gone.app/", ws::launchAsync, {});
    EXPECT_FALSE(missing.application);
    EXPECT_FALSE(missing.error.empty());
    settle();

    // Three calls but one real launch: the second call found the application running and the third
    // found no bundle.
    EXPECT_EQ(received.size(), 1u);
    auto launches = desktop.records().launches;
    // Each request is recorded, the failed one too; that one has no pid.
    ASSERT_EQ(launches.size(), 3u);
    EXPECT_EQ(launches[0].options, 0x10000u);
    EXPECT_EQ(launches[0].pid, launched.application->processIdentifier());
    EXPECT_FALSE(launches[2].pid);
}

// A refused URL is recorded as well, in the order of the calls, so the record shows what was asked
// for and not what succeeded.
TEST_F(WorkspaceTest, OpenedURLsAreRecorded) {
    EXPECT_TRUE(ws::open("x-apple.systempreferences:com.apple.preference.security?Privacy_Accessibility"));
    EXPECT_FALSE(ws::open("not a url"));
    EXPECT_EQ(
        desktop.records().openedURLs,
        (std::vector<std::string>{
            "x-apple.systempreferences:com.apple.preference.security?Privacy_Accessibility", "not a url"}));
}

TEST_F(WorkspaceTest, QuittingTheActiveApplicationActivatesTheOwnerOfTheFrontWindow) {
    auto safari = launchApp("Safari", {"Docs"});
    auto mail = launchApp("Mail", {"Inbox"});
    // Delivers the activations of the two launches before listening begins, so that the count
    // below covers the quit alone.
    settle();
    listen({ws::notifications::didActivateApplication});
    desktop.quit(mail.pid);
    settle();
    EXPECT_EQ(desktop.frontmostPid(), safari.pid);
    EXPECT_EQ(received.size(), 1u);
}

}  // namespace
}  // namespace platform::headless
