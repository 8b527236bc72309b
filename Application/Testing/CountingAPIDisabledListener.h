/*
 * Tallies the calls to handleAPIDisabled, with a second tally for those that arrive off the main
 * thread. The base class gets test doubles and a timed checker around NeverGranted, whose answer
 * is false each time it is asked.
 */
#pragma once

#include <atomic>
#include <memory>

#include "Application/Testing/TestWindowTrackerStarter.h"
#include "Application/Util/AccessibilityAPIDisabledListener.h"
#include "Application/Util/PermissionChecker.h"
#include "Application/Util/StubAPIDisabledErrorDisplayer.h"
#include "Frameworks/Analytics/Testing/RecordingAnalyticsEventTracker.h"
#include "Support/Dispatch/Queue.h"
#include "Support/Rx/SerialDispatchQueueScheduler.h"

namespace velmar::testing {

// A permission listener that only counts the losses handed to it, and on which thread.
class CountingAPIDisabledListener final : public AccessibilityAPIDisabledListener {
public:
    class NeverGranted final : public PermissionChecker {
    public:
        bool isPermissionGranted() override { return false; }
    };

    CountingAPIDisabledListener()
        : AccessibilityAPIDisabledListener(
              std::make_shared<TestWindowTrackerStarter>(),
              std::make_shared<StubAPIDisabledErrorDisplayer>(),
              std::make_shared<TimedPermissionChecker>(2.0,
                                                       rx::SerialDispatchQueueScheduler::make("poll"),
                                                       std::make_shared<NeverGranted>()),
              std::make_shared<analytics::RecordingAnalyticsEventTracker>()) {}

    // Overrides the base handling without calling it, so a loss changes the two counters and
    // nothing else. Two calls, one of them from a background queue, leave count at 2 and
    // offMainThread at 1.
    void handleAPIDisabled() override {
        ++count;
        if (!dispatch::isMainThread()) {
            ++offMainThread;
        }
    }

    // Atomic, so a test can read the counters while another thread is still adding to them.
    std::atomic<int> count{0};
    std::atomic<int> offMainThread{0};
};

}  // namespace velmar::testing
