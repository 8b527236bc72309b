/*
 * Checks the order of nested actions on one thread and that a queued one can be cancelled.
 * Everything finishes inside the outermost schedule call, so the log is complete when it returns.
 */
#include "Support/Rx/CurrentThreadScheduler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rx {
namespace {

TEST(CurrentThreadScheduler, RunsAtOnceAndTurnsNestedWorkIntoALoop) {
    auto scheduler = CurrentThreadScheduler::instance();
    std::vector<std::string> log;
    EXPECT_TRUE(CurrentThreadScheduler::isScheduleRequired());
    scheduler->schedule([&] {
        EXPECT_FALSE(CurrentThreadScheduler::isScheduleRequired());
        scheduler->schedule([&] {
            log.push_back("second");
            scheduler->schedule([&] { log.push_back("fourth"); });
        });
        scheduler->schedule([&] { log.push_back("third"); });
        log.push_back("first");
    });
    // "first" is logged while "second" and "third" wait in the queue. "fourth" is scheduled while
    // "second" runs, so it joins behind "third"; plain recursion would have put it earlier.
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second", "third", "fourth"}));
    EXPECT_TRUE(CurrentThreadScheduler::isScheduleRequired());
}

TEST(CurrentThreadScheduler, NestedWorkCanBeCancelledBeforeItRuns) {
    auto scheduler = CurrentThreadScheduler::instance();
    std::vector<std::string> log;
    scheduler->schedule([&] {
        Disposable later = scheduler->schedule([&] { log.push_back("cancelled"); });
        // The outer action is still running, so the nested one has not started and can be stopped.
        later.dispose();
        log.push_back("outer");
    });
    EXPECT_EQ(log, (std::vector<std::string>{"outer"}));
}

}  // namespace
}  // namespace rx
