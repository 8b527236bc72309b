/*
 * Exercises MainScheduler under a deterministic dispatch scope, where queues and time move when
 * the test says so. Actions built by record() log their name and whether they ran on main. An
 * entry present before runUntilIdle() or advance() therefore proves inline execution, and an empty
 * log proves the action was enqueued.
 */
#include "Support/Rx/MainScheduler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Support/Dispatch/Deterministic.h"
#include "Support/Dispatch/Queue.h"

namespace rx {
namespace {

class MainSchedulerTest : public ::testing::Test {
protected:
    std::function<void()> record(std::string entry) {
        return [this, entry] {
            log.push_back(entry);
            onMain.push_back(dispatch::isMainThread());
        };
    }

    dispatch::DeterministicScope scope;
    dispatch::QueueRef background = dispatch::Queue::serial("background");
    // Made anew for each test, so its counter starts at 0; the shared instance would carry state
    // between tests.
    std::shared_ptr<MainScheduler> scheduler = MainScheduler::make();
    std::vector<std::string> log;
    std::vector<bool> onMain;
};

TEST_F(MainSchedulerTest, RunsInlineOnTheMainThread) {
    scheduler->schedule(record("a"));
    EXPECT_EQ(log, (std::vector<std::string>{"a"}));
}

TEST_F(MainSchedulerTest, HopsToTheMainQueueFromAnotherQueue) {
    background->async([this] { scheduler->schedule(record("a")); });
    dispatch::runUntilIdle();
    EXPECT_EQ(log, (std::vector<std::string>{"a"}));
    EXPECT_EQ(onMain, (std::vector<bool>{true}));
}

// Work sent from another queue and not yet run keeps its place: later work from the main thread
// queues behind it instead of overtaking it.
TEST_F(MainSchedulerTest, InlineWorkDoesNotOvertakeEnqueuedWork) {
    background->async([this] { scheduler->schedule(record("from background")); });
    background->sync([] {});  // runs the earlier background block, which enqueues on main
    // The background action has already raised the counter to 1, so this one is enqueued although
    // it comes from the main thread.
    scheduler->schedule(record("from main"));
    EXPECT_TRUE(log.empty());
    dispatch::runUntilIdle();
    EXPECT_EQ(log, (std::vector<std::string>{"from background", "from main"}));

    // Both queued actions have run and the counter is back at 0, which allows inline execution
    // again.
    scheduler->schedule(record("inline again"));
    EXPECT_EQ(log.back(), "inline again");
}

TEST_F(MainSchedulerTest, WorkScheduledFromInlineWorkRunsAfterIt) {
    // The outer action holds the counter at 1 while it runs, so the nested one goes to the main
    // queue and is logged after "outer done".
    scheduler->schedule([this] {
        scheduler->schedule(record("nested"));
        log.push_back("outer done");
    });
    EXPECT_EQ(log, (std::vector<std::string>{"outer done"}));
    dispatch::runUntilIdle();
    EXPECT_EQ(log, (std::vector<std::string>{"outer done", "nested"}));
}

TEST_F(MainSchedulerTest, TheAsyncInstanceAlwaysEnqueues) {
    MainScheduler::asyncInstance()->schedule(record("a"));
    EXPECT_TRUE(log.empty());
    dispatch::runUntilIdle();
    EXPECT_EQ(log, (std::vector<std::string>{"a"}));
}

TEST_F(MainSchedulerTest, DelayedWorkRunsAtItsDeadlineOnMain) {
    // Scheduled in reverse, so the log shows order by deadline and not by call. At 1.5 s one
    // deadline has passed; the next step lands exactly on 2 s, which already counts as due.
    scheduler->scheduleAfter(dispatch::seconds(2), record("late"));
    scheduler->scheduleAfter(dispatch::seconds(1), record("early"));
    dispatch::advance(dispatch::seconds(1.5));
    EXPECT_EQ(log, (std::vector<std::string>{"early"}));
    dispatch::advance(dispatch::seconds(0.5));
    EXPECT_EQ(log, (std::vector<std::string>{"early", "late"}));
    EXPECT_EQ(onMain, (std::vector<bool>{true, true}));
}

TEST_F(MainSchedulerTest, DisposingCancelsWorkNotYetRun) {
    Disposable queued = MainScheduler::asyncInstance()->schedule(record("queued"));
    Disposable delayed = scheduler->scheduleAfter(dispatch::seconds(1), record("delayed"));
    queued.dispose();
    delayed.dispose();
    // Moves past the 1 s deadline, so an empty log means cancelled and not merely still waiting.
    dispatch::advance(dispatch::seconds(2));
    EXPECT_TRUE(log.empty());
}

TEST_F(MainSchedulerTest, TheSharedInstanceIsOneScheduler) {
    EXPECT_EQ(MainScheduler::instance(), MainScheduler::instance());
    EXPECT_NE(MainScheduler::instance(), MainScheduler::asyncInstance());
}

}  // namespace
}  // namespace rx
