/*
 * Drives the observer against a simulated desktop, whose faults, run loop and clock the tests
 * control, and checks delivery, retries and release. A test sets its fault first, because
 * registration is already tried while the factory makes the observer. It then subscribes through
 * the fixture, changes the window and lets the run loop run before it looks at the recorded names.
 * Moving the clock forward is what brings retries due.
 */
#include "Application/Util/RxAXObserver.h"

#include <gtest/gtest.h>

#include "Platform/Headless/HeadlessTestFixture.h"
#include "Support/Logging/RecordingLogger.h"
#include "Support/Rx/DisposeBag.h"
#include "Support/Rx/SerialDispatchQueueScheduler.h"

namespace velmar {
namespace {

namespace ax = platform::ax;

class RxAXObserverTest : public platform::headless::HeadlessDesktopTest {
protected:
    void SetUp() override {
        app = launchApp("Editor", {"Doc"});
        window = app.windows[0];
    }

    std::shared_ptr<RxAXObserver> make(std::vector<std::string> notifications) {
        return factory.make(app.pid, windowElement(window), std::move(notifications));
    }

    // Subscribes and records the notification names received.
    rx::Disposable record(const RxAXObserver& observer) {
        return observer.publishSubject().asObservable().subscribe(
            [this](const RxAXObserver::ObservedData& data) { received.push_back(data.notification); });
    }

    LaunchedApp app;
    platform::WindowNumber window = 0;
    std::shared_ptr<logging::RecordingLogger> log = std::make_shared<logging::RecordingLogger>();
    RxAXObserver::Factory factory{rx::SerialDispatchQueueScheduler::make("tracker"), log};
    std::vector<std::string> received;
    rx::DisposeBag bag;  // last: ends the subscriptions first
};

TEST_F(RxAXObserverTest, DeliversNotificationsOnTheMainRunLoopToCurrentSubscribersOnly) {
    auto observer = make({"AXTitleChanged"});
    // Settling here lets this notification go out while nobody listens, so a subject that replayed
    // old values would be caught below.
    desktop.retitleWindow(window, "Before");
    settle();
    auto subscription = record(*observer);
    subscription.disposed(bag);
    EXPECT_TRUE(received.empty()) << "a late subscriber does not see earlier notifications";

    desktop.retitleWindow(window, "After");
    EXPECT_TRUE(received.empty()) << "nothing before the run loop runs";
    settle();
    EXPECT_EQ(received, (std::vector<std::string>{"AXTitleChanged"}));
}

// The thirteen tries are the one in start() plus attempts 0 to 11. With 12 failures, start() and
// attempts 0 to 10 use them up and attempt 11 registers; with 13, attempt 11 fails too and nothing
// follows. The delays add up to (1.2^12 - 1) / 0.2 / 1.2, about 32.98 s, so the checks at 32.9 s
// and 33.1 s stand on either side of the last attempt.
TEST_F(RxAXObserverTest, ARegistrationThatCannotCompleteIsTriedThirteenTimesInAbout33Seconds) {
    struct Case {
        int failures;
        bool eventuallyRegistered;
    };
    for (const Case& c : {Case{12, true}, Case{13, false}}) {
        SCOPED_TRACE(c.failures);
        // Faults or names left over from the previous case would distort the counts below; that
        // case's observer was released when its round ended.
        desktop.clearAccessibilityFaults();
        received.clear();
        desktop.failNotificationRegistration(c.failures, ax::Error::cannotComplete, "AXTitleChanged");
        auto observer = make({"AXTitleChanged"});
        auto subscription = record(*observer);
        subscription.disposed(bag);

        advance(32.9);
        desktop.retitleWindow(window, "Early");
        settle();
        EXPECT_TRUE(received.empty());

        advance(0.2);  // attempt 11 is due 32.98 s after start()
        desktop.retitleWindow(window, "Late");
        settle();
        EXPECT_EQ(received.size(), c.eventuallyRegistered ? 1u : 0u);

        advance(100);
        desktop.retitleWindow(window, "Much later");
        settle();
        EXPECT_EQ(received.size(), c.eventuallyRegistered ? 2u : 0u) << "no attempt after the twelfth retry";
    }
}

TEST_F(RxAXObserverTest, ARegistrationThatSucceedsOnTheThirdRetryDeliversFromThenOn) {
    desktop.failNotificationRegistration(3, ax::Error::cannotComplete, "AXTitleChanged");
    auto observer = make({"AXTitleChanged"});
    auto subscription = record(*observer);
    subscription.disposed(bag);
    advance(1.9);  // start and attempts 0 (0.83 s) and 1 (1.83 s) fail
    desktop.retitleWindow(window, "Early");
    settle();
    EXPECT_TRUE(received.empty());
    advance(1.2);  // attempt 2 at 3.03 s
    desktop.retitleWindow(window, "Late");
    settle();
    EXPECT_EQ(received.size(), 1u);
}

TEST_F(RxAXObserverTest, OtherRegistrationErrorsAreNeitherRetriedNorLogged) {
    desktop.failNotificationRegistration(1, ax::Error::failure, "AXTitleChanged");
    auto observer = make({"AXTitleChanged", "AXUIElementDestroyed"});
    auto subscription = record(*observer);
    subscription.disposed(bag);
    // start() has made its calls by now, so a higher count later would mean a retry; 60 s covers
    // the whole schedule.
    const auto calls = desktop.records().accessibilityCalls;
    advance(60);
    EXPECT_EQ(desktop.records().accessibilityCalls, calls) << "no retry";
    EXPECT_EQ(log->count(), 0u);

    // The title change belongs to the name that failed and the close to the one that registered,
    // so one failed name must not stop the next.
    desktop.retitleWindow(window, "Unheard");
    desktop.closeWindow(window);
    settle();
    EXPECT_EQ(received, (std::vector<std::string>{"AXUIElementDestroyed"}));
}

TEST_F(RxAXObserverTest, AnObserverThatCannotBeCreatedWarnsOnceAndStaysSilent) {
    desktop.failObserverCreation(1);
    auto observer = make({"AXTitleChanged"});
    auto subscription = record(*observer);
    subscription.disposed(bag);
    desktop.retitleWindow(window, "Unheard");
    settle();
    advance(60);
    EXPECT_TRUE(received.empty());
    auto warnings = log->entries(logging::Level::warning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].function, "start()");
    EXPECT_EQ(
        warnings[0].message.rfind("Error creating AXObserver. pid=" + std::to_string(app.pid) + " error=", 0),
        0u);
}

TEST_F(RxAXObserverTest, AReleasedObserverIsNeverCalledBackEvenForANotificationAlreadySignalled) {
    auto observer = make({"AXTitleChanged"});
    auto subscription = record(*observer);
    subscription.disposed(bag);  // keeps the subject's stream subscribed
    const auto liveBefore = desktop.liveObserverCount();

    // The signal is still waiting for the run loop when the observer is released; settling in
    // between would deliver it normally.
    desktop.retitleWindow(window, "Signalled before the release");
    observer.reset();
    settle();
    desktop.retitleWindow(window, "After the release");
    settle();

    EXPECT_TRUE(received.empty());
    EXPECT_EQ(desktop.liveObserverCount(), liveBefore - 1);
}

TEST_F(RxAXObserverTest, PendingRetriesOfAReleasedObserverDoNothing) {
    // Two names can use up at most 2 x 13 = 26 failures, so 1000 keeps both of them retrying.
    desktop.failNotificationRegistration(1000, ax::Error::cannotComplete);
    auto observer = make({"AXTitleChanged", "AXUIElementDestroyed"});
    // Attempts 0 and 1 have failed by 1.83 s, and attempt 2 of both names is waiting for 3.03 s.
    advance(2);
    observer.reset();
    const auto calls = desktop.records().accessibilityCalls;
    advance(60);
    EXPECT_EQ(desktop.records().accessibilityCalls, calls);
    EXPECT_EQ(dispatch::pendingTimedCount(), 0u);
}

TEST(RxAXObserverRetry, DelaysGrowByOneFifth) {
    EXPECT_NEAR(RxAXObserver::retryDelay(0), 0.833, 0.001);
    EXPECT_DOUBLE_EQ(RxAXObserver::retryDelay(1), 1.0);
    EXPECT_NEAR(RxAXObserver::retryDelay(11), 6.192, 0.001);
}

}  // namespace
}  // namespace velmar
