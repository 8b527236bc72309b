/*
 * Drives streams through Driver in a deterministic dispatch scope and compares what arrives with a
 * log. The test body counts as the main thread, so a value sent from it is delivered inline, while
 * background work waits for runUntilIdle(). The cases follow asDriver() through its hop to main,
 * error fallback and shared one-value replay.
 */
#include "Support/Rx/Driver.h"
#include "Support/Rx/DisposeBag.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Support/Dispatch/Deterministic.h"
#include "Support/Dispatch/Queue.h"
#include "Support/Rx/PublishSubject.h"
#include "Support/Rx/Testing/EventRecorder.h"

namespace rx {
namespace {

using test::TestError;

class DriverTest : public ::testing::Test {
protected:
    dispatch::DeterministicScope scope;
    dispatch::QueueRef background = dispatch::Queue::serial("background");
    PublishSubject<std::string> titles;
    std::vector<std::string> log;
    DisposeBag bag;
};

TEST_F(DriverTest, DeliversOnTheMainThreadAndTurnsAnErrorIntoItsFallback) {
    std::vector<bool> onMain;
    titles.asObservable().asDriver("").drive(
        [&](const std::string& title) {
            log.push_back(title);
            onMain.push_back(dispatch::isMainThread());
        },
        [&] { log.push_back("completed"); });
    background->async([this] {
        titles.onNext("Inbox");
        titles.onError(makeError(TestError::boom));
    });
    // Runs the background block and then the main-queue deliveries it causes; the error arrives as
    // the fallback title, followed by completion.
    dispatch::runUntilIdle();
    EXPECT_EQ(log, (std::vector<std::string>{"Inbox", "", "completed"}));
    EXPECT_EQ(onMain, (std::vector<bool>{true, true}));
}

TEST_F(DriverTest, IsSharedWithTheLatestValueReplayed) {
    int subscriptions = 0;
    auto driver = titles.asObservable().doOnSubscribe([&] { ++subscriptions; }).asDriver("");
    std::vector<std::string> first;
    std::vector<std::string> second;
    Disposable a = driver.drive([&](const std::string& t) { first.push_back(t); });
    titles.onNext("one");
    Disposable b = driver.drive([&](const std::string& t) { second.push_back(t); });
    titles.onNext("two");
    EXPECT_EQ(subscriptions, 1);
    EXPECT_EQ(first, (std::vector<std::string>{"one", "two"}));
    EXPECT_EQ(second, (std::vector<std::string>{"one", "two"}));

    // The subscriber count goes 2, 1, 0. At 0 the connection is dropped with its replay buffer, so
    // the next drive opens a new one.
    a.dispose();
    b.dispose();
    std::vector<std::string> third;
    driver.drive([&](const std::string& t) { third.push_back(t); }).disposed(bag);
    EXPECT_TRUE(third.empty());  // nobody was connected: the latest value was forgotten
}

TEST_F(DriverTest, JustYieldsItsValueAtOnceWhenDrivenOnMain) {
    // No runUntilIdle() is needed: the scheduler made for this driver has nothing enqueued, so its
    // subscription work runs inline.
    Driver<std::string>::just("Start Velmar when you log in?")
        .map([](const std::string& s) { return s + "!"; })
        .drive([&](const std::string& text) { log.push_back(text); });
    EXPECT_EQ(log, (std::vector<std::string>{"Start Velmar when you log in?!"}));
}

TEST_F(DriverTest, ErrorsCanFallBackToAnotherDriver) {
    // The fallback driver has a scheduler with its own counter, so the action delivering the error
    // does not hold it back.
    Observable<std::string>::error(makeError(TestError::other))
        .asDriver(Driver<std::string>::just("fallback"))
        .drive([&](const std::string& text) { log.push_back(text); });
    dispatch::runUntilIdle();
    EXPECT_EQ(log, (std::vector<std::string>{"fallback"}));
}

}  // namespace
}  // namespace rx
