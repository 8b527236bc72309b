/*
 * Runs the application observers and the space-change observer against the headless desktop and
 * its notification center. Real desktop actions such as launching or quitting supply well-formed
 * notifications, while post injects incomplete ones. Streams that deliver on the background
 * scheduler are checked after settle(), and the termination stream also directly after a post, to
 * show which thread it uses.
 */
#include <gtest/gtest.h>

#include "Application/Observer/Application/ActiveApplicationObserver.h"
#include "Application/Observer/Application/ApplicationTerminationObserver.h"
#include "Application/Observer/Application/CurrentlyRunningObserver.h"
#include "Application/Observer/Application/LaunchedApplicationObserver.h"
#include "Application/Observer/WorkspaceChangeObserver.h"
#include "Platform/Headless/HeadlessTestFixture.h"
#include "Platform/Workspace/NotificationCenter.h"
#include "Support/Logging/Testing/RecordingLogger.h"
#include "Support/Rx/DisposeBag.h"
#include "Support/Rx/SerialDispatchQueueScheduler.h"

namespace velmar {
namespace {

namespace workspace = platform::workspace;
using platform::Value;

// Holds what the observers are built from, plus helpers to gather a stream's values and to post a
// notification by hand.
class ApplicationObserversTest : public platform::headless::HeadlessDesktopTest {
protected:
    // The vector is captured by reference, so it has to stay alive for as long as values can
    // arrive.
    template <class T>
    rx::Disposable collect(const rx::Observable<T>& stream, std::vector<T>& into) {
        return stream.subscribe([&into](const T& value) { into.push_back(value); });
    }
    // Passing nullopt as userInfo posts a notification with no user info at all, which the
    // observers must tell apart from one that lacks a key.
    void post(std::string_view name, std::optional<Value::Dictionary> userInfo) {
        workspace::notificationCenter().post(
            workspace::Notification{std::string(name), std::nullopt, std::move(userInfo)});
    }

    rx::SchedulerRef background = rx::SerialDispatchQueueScheduler::make("tracker");
    std::shared_ptr<RxNotificationCenter> center = std::make_shared<RxNotificationCenter>();
    std::shared_ptr<logging::RecordingLogger> log = std::make_shared<logging::RecordingLogger>();
    rx::DisposeBag bag;  // last: ends the subscriptions first
};

TEST_F(ApplicationObserversTest, RunningProcessesAreTheListAtTheCallReplayedToEverySubscription) {
    auto first = launchApp("One").pid;
    auto second = launchApp("Two").pid;
    CurrentlyRunningObserver observer(background);
    // The list is read here, so "Three", launched afterwards, appears for neither subscriber, not
    // even for the one that subscribes later.
    rx::Observable<Pid> running = observer.getRunningProcesses();
    launchApp("Three");

    std::vector<Pid> a;
    std::vector<Pid> b;
    bool completed = false;
    running.subscribe([&](const Pid& pid) { a.push_back(pid); }, {}, [&] { completed = true; });
    EXPECT_TRUE(a.empty()) << "delivered on the background scheduler";
    settle();
    collect(running, b);
    settle();
    EXPECT_EQ(a, (std::vector<Pid>{first, second}));
    EXPECT_EQ(b, a);
    EXPECT_TRUE(completed);
}

TEST_F(ApplicationObserversTest, LaunchesYieldTheirIdentifierAndAMissingOneOnlyTheLogLine) {
    // The accessibility API can be null because getProcesses() does not use it.
    LaunchedApplicationObserver observer(nullptr, center, log, background);
    std::vector<Pid> pids;
    auto subscription = collect(observer.getProcesses(), pids);
    subscription.disposed(bag);
    settle();
    auto pid = launchApp("Editor").pid;
    post(workspace::notifications::didLaunchApplication,
         Value::Dictionary{{"NSApplicationName", Value("X")}});
    // 3.5 is a number but has no exact process identifier, so it is dropped and not rounded to 3
    // or 4.
    post(workspace::notifications::didLaunchApplication,
         Value::Dictionary{{"NSApplicationProcessIdentifier", Value(3.5)}});
    post(workspace::notifications::didLaunchApplication, std::nullopt);
    settle();
    EXPECT_EQ(pids, (std::vector<Pid>{pid}));
    // The real launch and the three posted notifications are each logged before the identifier is
    // looked up: four lines, but one identifier.
    EXPECT_EQ(log->messages().size(), 4u);
    EXPECT_TRUE(log->containsFrom("getProcesses()", "Received notification "));
}

TEST_F(ApplicationObserversTest, ActivationsYieldTheRunningApplicationsIdentifierEachTime) {
    auto one = launchApp("One").pid;
    auto two = launchApp("Two").pid;
    // Lets the two launches finish before the subscription starts, so that the activations below
    // are what gets counted.
    settle();
    ActiveApplicationObserver observer(center, background);
    std::vector<Pid> pids;
    auto subscription = collect(observer.getActivatedProcesses(), pids);
    subscription.disposed(bag);
    settle();
    desktop.activate(one);
    desktop.activate(two);
    // Activating the first application again must yield its identifier again, as repeats are not
    // filtered out.
    desktop.activate(one);
    // The expected key is present but holds a number instead of a RunningApplication, which must
    // yield nothing.
    post(workspace::notifications::didActivateApplication,
         Value::Dictionary{{"NSWorkspaceApplicationKey", Value(7)}});
    post(workspace::notifications::didActivateApplication, std::nullopt);
    settle();
    EXPECT_EQ(pids, (std::vector<Pid>{one, two, one}));
    EXPECT_EQ(log->count(), 0u);
}

TEST_F(ApplicationObserversTest, TerminationsYieldEveryIdentifierOnThePostingThread) {
    ApplicationTerminationObserver observer(center);
    std::vector<Pid> pids;
    auto subscription = collect(observer.getTerminatedProcesses(), pids);
    subscription.disposed(bag);
    // 4242 belongs to no application launched here; the identifier is passed on without a check
    // against known processes.
    post(workspace::notifications::didTerminateApplication,
         Value::Dictionary{{"NSApplicationProcessIdentifier", Value(4242)}});
    // Checked without settle() in between, so the value must have arrived during the post itself.
    EXPECT_EQ(pids, (std::vector<Pid>{4242})) << "not moved to another scheduler";
    auto pid = launchApp("Editor").pid;
    desktop.quit(pid);
    settle();
    EXPECT_EQ(pids, (std::vector<Pid>{4242, pid}));
}

TEST_F(ApplicationObserversTest, NotificationCenterStreamsRegisterPerSubscription) {
    // The count is compared with this baseline, as the center may already have other observers.
    const auto before = workspace::notificationCenter().observerCount();
    int first = 0;
    int second = 0;
    // Creating the stream registers nothing; each of the two subscriptions below adds its own
    // observer, hence before + 2.
    auto stream = center->observe("Ping");
    auto a = stream.subscribe([&](const workspace::Notification&) { ++first; });
    a.disposed(bag);
    auto b = stream.subscribe([&](const workspace::Notification&) { ++second; });
    b.disposed(bag);
    EXPECT_EQ(workspace::notificationCenter().observerCount(), before + 2);
    post("Ping", std::nullopt);
    // Disposing one subscription removes its observer at once and leaves the other in place, so
    // the second "Ping" reaches b alone: 1 value for the first, 2 for the second.
    a.dispose();
    EXPECT_EQ(workspace::notificationCenter().observerCount(), before + 1);
    post("Ping", std::nullopt);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 2);
}

TEST_F(ApplicationObserversTest, EverySpaceChangeYieldsOneValuePerSubscription) {
    WorkspaceChangeObserver observer(center, background);
    int a = 0;
    int b = 0;
    auto first = observer.observe().subscribe([&](const rx::Unit&) { ++a; });
    first.disposed(bag);
    auto second = observer.observe().subscribe([&](const rx::Unit&) { ++b; });
    second.disposed(bag);
    settle();  // the registrations are made on the scheduler
    // Adding a space is not a change of space; the two switches that follow account for both
    // values each subscriber gets.
    auto space = desktop.addSpace();
    desktop.switchToSpace(space);
    desktop.switchToSpace(desktop.spaces().front());
    settle();
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 2);
}

}  // namespace
}  // namespace velmar
