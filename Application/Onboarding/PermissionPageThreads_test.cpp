// The onboarding's permission page with real threads: the permission is polled on a background
// queue of its own while the page is on screen, granted from another thread, and heard of on the
// main thread; closing the window ends the poll, and nothing reaches the page's listener after it.

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>

#include "Application/Onboarding/PermissionViewController.h"
#include "Application/Util/AXPermissionChecker.h"
#include "Application/Util/TimedPermissionChecker.h"
#include "Platform/Headless/HeadlessDesktop.h"
#include "Platform/UI/Windows/Application.h"
#include "Platform/UI/Windows/Window.h"
#include "Support/Dispatch/Queue.h"
#include "Support/Dispatch/RunLoop.h"
#include "Support/Dispatch/ThreadTestSupport.h"
#include "Support/Rx/SerialDispatchQueueScheduler.h"

namespace velmar {
namespace {

using dispatch::testing::kBound;

constexpr double permissionPollInterval = 0.002;

// The platform's answer, counted: how often it was asked, and how often once the page had closed.
class CountingPermissionChecker final : public PermissionChecker {
public:
    bool isPermissionGranted() override {
        const bool granted = AXPermissionChecker().isPermissionGranted();
        std::lock_guard lock(mutex_);
        ++asked_;
        grantedAnswers_ += granted ? 1 : 0;
        askedAfterClose_ += closed_ ? 1 : 0;
        changed_.notify_all();
        return granted;
    }

    // Waits until the poll has asked `times` times in all.
    bool waitForAsked(int times) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, kBound, [&] { return asked_ >= times; });
    }
    // Waits until the poll has found the permission granted.
    bool waitForGranted() {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, kBound, [&] { return grantedAnswers_ > 0; });
    }
    int asked() {
        std::lock_guard lock(mutex_);
        return asked_;
    }
    void markClosed() {
        std::lock_guard lock(mutex_);
        closed_ = true;
    }
    int askedAfterClose() {
        std::lock_guard lock(mutex_);
        return askedAfterClose_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int asked_ = 0;
    int grantedAnswers_ = 0;
    int askedAfterClose_ = 0;
    bool closed_ = false;
};

// Counts completions and where they ran; each one ends the main run loop's run.
class RecordingPageCompletedListener final : public PageCompletedListener {
public:
    void pageCompleted() override {
        ++completions;
        offMain += dispatch::isMainThread() ? 0 : 1;
        dispatch::RunLoop::main().stop();
    }

    std::atomic<int> completions{0};
    std::atomic<int> offMain{0};
};

// Lets `ticks` periods of the poll pass on the poll's own queue, counted by a timer of its own
// there: a poll still running would have asked again meanwhile.
void tickOn(const dispatch::QueueRef& queue, int left, const std::shared_ptr<dispatch::testing::Latch>& passed) {
    if (left == 0) {
        passed->countDown();
        return;
    }
    queue->asyncAfter(dispatch::seconds(permissionPollInterval),
                      [queue, left, passed] { tickOn(queue, left - 1, passed); });
}

bool letPollPeriodsPass(const dispatch::QueueRef& queue, int ticks) {
    auto passed = std::make_shared<dispatch::testing::Latch>(1);
    queue->async([queue, ticks, passed] { tickOn(queue, ticks, passed); });
    return passed->wait();
}

enum class Ending {
    // The permission is granted from another thread while the page is on screen.
    grantedWhileShown,
    // The poll has found the permission and handed the news to the main thread, but the window
    // closes before the main thread gets to it (the page itself stays, as a controller may).
    closedBeforeTheNewsArrives,
    // The window closes and the page is let go; the permission comes afterwards.
    closedThenGranted,
};

struct PermissionPageCase {
    std::string name;
    Ending ending;
    int completions;

    friend void PrintTo(const PermissionPageCase& c, std::ostream* os) { *os << c.name; }
};

class PermissionPageThreads : public ::testing::TestWithParam<PermissionPageCase> {
protected:
    PermissionPageThreads() {
        desktop.reset();
        platform::ui::Application::reset();
        desktop.revokeAccessibility();
    }
    ~PermissionPageThreads() override {
        dispatch::RunLoop::main().runUntil(dispatch::now());
        platform::ui::Application::reset();
        desktop.reset();
    }

    platform::headless::HeadlessDesktop& desktop = platform::headless::HeadlessDesktop::shared();
};

TEST_P(PermissionPageThreads, PollsOnItsQueueAndTellsTheMainThreadOnlyWhileShown) {
    const auto& c = GetParam();
    for (int round = 0; round < 5; ++round) {
        desktop.revokeAccessibility();
        auto pollQueue = dispatch::Queue::serial("timedPermissionCheckerScheduler", dispatch::QoS::background);
        auto checker = std::make_shared<CountingPermissionChecker>();
        auto listener = std::make_shared<RecordingPageCompletedListener>();
        auto page = std::make_shared<PermissionViewController>(
            std::make_shared<TimedPermissionChecker>(permissionPollInterval,
                                                     rx::SerialDispatchQueueScheduler::make(pollQueue), checker),
            nullptr, listener, nullptr);
        std::weak_ptr<PermissionViewController> weakPage = page;
        auto window = platform::ui::Window::withContentViewController(page);
        window->makeKeyAndOrderFront();
        ASSERT_TRUE(checker->waitForAsked(2))
            << "round " << round << ": the poll asked only " << checker->asked() << " times";

        auto close = [&] {
            window->close();
            window.reset();
            // A check already under way finishes; any check after this one is the poll outliving
            // the page.
            pollQueue->sync([] {});
            checker->markClosed();
        };
        switch (c.ending) {
            case Ending::grantedWhileShown: {
                std::thread granter([&] { desktop.grantAccessibility(); });
                granter.join();
                dispatch::RunLoop::main().runUntil(dispatch::now() + kBound);
                EXPECT_EQ(listener->completions, 1) << "round " << round;
                close();
                break;
            }
            case Ending::closedBeforeTheNewsArrives: {
                std::thread granter([&] { desktop.grantAccessibility(); });
                granter.join();
                ASSERT_TRUE(checker->waitForGranted()) << "round " << round;
                // The granted check has run and its news is on the main queue.
                pollQueue->sync([] {});
                close();
                dispatch::RunLoop::main().runUntil(dispatch::now());
                break;
            }
            case Ending::closedThenGranted: {
                close();
                page.reset();
                EXPECT_TRUE(weakPage.expired()) << "round " << round << ": the page outlives its window";
                std::thread granter([&] { desktop.grantAccessibility(); });
                granter.join();
                dispatch::RunLoop::main().runUntil(dispatch::now());
                break;
            }
        }
        ASSERT_TRUE(letPollPeriodsPass(pollQueue, 5)) << "round " << round;
        dispatch::RunLoop::main().runUntil(dispatch::now());
        EXPECT_EQ(listener->completions, c.completions) << "round " << round;
        EXPECT_EQ(listener->offMain, 0) << "round " << round;
        EXPECT_EQ(checker->askedAfterClose(), 0) << "round " << round << ": the poll outlived the page";
    }
}

INSTANTIATE_TEST_SUITE_P(Endings,
                         PermissionPageThreads,
                         ::testing::Values(PermissionPageCase{"GrantedWhileShown", Ending::grantedWhileShown, 1},
                                           PermissionPageCase{"ClosedBeforeTheNewsArrives",
                                                              Ending::closedBeforeTheNewsArrives, 0},
                                           PermissionPageCase{"ClosedThenGranted", Ending::closedThenGranted, 0}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace velmar
