// The reporter with real threads: the report is built on a background queue while the user closes
// the reporter, and the thanks come back on the main thread. The controller owns views, so it must
// be let go on the main thread whichever thread finishes last.

#include <gtest/gtest.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "Application/Diagnostics/ExtraneousWindow/ExtraneousWindowReporterViewController.h"
#include "Application/Diagnostics/ExtraneousWindow/ExtraneousWindowReporterWindowController.h"
#include "Application/Model/RxWindowImageRetriever.h"
#include "Application/Model/WindowImageStore.h"
#include "Application/Search/HighlightedMatchAttributesGetter.h"
#include "Application/Search/StandardMatchAttributesGetter.h"
#include "Application/Switcher/MixedList/Testing/MixedListFakes.h"
#include "Application/Switcher/MixedList/View/Image/CGImageLoader.h"
#include "Application/Switcher/MixedList/View/Image/FixedSizeNSImageStore.h"
#include "Application/Switcher/MixedList/View/MixedListCollectionViewLayout.h"
#include "Application/Switcher/MixedList/View/Preview/MixedListPreviewRegistry.h"
#include "Application/Switcher/MixedList/View/Testing/SwitcherViewHarness.h"
#include "Application/Testing/CountingAPIDisabledListener.h"
#include "Platform/Headless/HeadlessDesktop.h"
#include "Platform/UI/Windows/Alert.h"
#include "Platform/UI/Windows/Application.h"
#include "Platform/UI/Windows/Window.h"
#include "Support/Dispatch/Queue.h"
#include "Support/Dispatch/RunLoop.h"
#include "Support/Dispatch/ThreadTestSupport.h"
#include "Support/Logging/Testing/RecordingLogger.h"
#include "Support/Rx/SerialDispatchQueueScheduler.h"

namespace velmar {
namespace {

using dispatch::testing::kBound;
// The worker's last steps run at idle priority, on a CPU that a loaded machine shares with other
// work that always comes first, so they may wait far longer than a thread of usual priority.
constexpr auto kIdleBound = std::chrono::seconds(90);
using platform::ui::Alert;
using platform::ui::IndexPath;

// Makes the thread that calls `handOver()` give way to the main thread at once: both on the main
// thread's CPU, the caller at idle priority, so when it wakes the main thread (by handing it a
// block) the main thread runs that block to its end, and whatever the caller does next comes
// after. Under load the scheduler may choose this order at any time; here it is the rule. Undone
// by `restore()`. Where the system refuses the change, threads keep their usual order and the
// test is merely less sharp.
class MainThreadFirst {
public:
    MainThreadFirst() {
        CPU_ZERO(&mainAffinity_);
        sched_getaffinity(0, sizeof(mainAffinity_), &mainAffinity_);
        cpu_ = std::max(sched_getcpu(), 0);
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(cpu_, &one);
        sched_setaffinity(0, sizeof(one), &one);
    }
    ~MainThreadFirst() { restore(); }

    void handOver() {
        std::lock_guard lock(mutex_);
        worker_ = ::gettid();
        CPU_ZERO(&workerAffinity_);
        sched_getaffinity(0, sizeof(workerAffinity_), &workerAffinity_);
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(cpu_, &one);
        sched_setaffinity(0, sizeof(one), &one);
        sched_param param{};
        sched_setscheduler(0, SCHED_IDLE, &param);
    }

    void restore() {
        std::lock_guard lock(mutex_);
        if (worker_) {
            sched_param param{};
            sched_setscheduler(*worker_, SCHED_OTHER, &param);
            sched_setaffinity(*worker_, sizeof(workerAffinity_), &workerAffinity_);
            worker_.reset();
        }
        sched_setaffinity(0, sizeof(mainAffinity_), &mainAffinity_);
    }

private:
    std::mutex mutex_;
    cpu_set_t mainAffinity_;
    cpu_set_t workerAffinity_;
    int cpu_ = 0;
    std::optional<pid_t> worker_;
};

// What the test and the report's tracker share; it outlives both.
struct ReportRound {
    std::mutex mutex;
    std::condition_variable changed;
    bool building = false;
    bool closed = false;
    std::vector<std::string> reported;
    std::optional<std::thread::id> trackerReleasedOn;
    MainThreadFirst* mainThreadFirst = nullptr;
};

// The report's tracker. On the worker that builds the report it records the report, then holds
// the worker until the test has closed the reporter. Only the controller holds it, so it is
// released within the controller's destructor, and says on which thread that ran.
class ClosingTimeTracker final : public analytics::ErrorEventTracker {
public:
    explicit ClosingTimeTracker(std::shared_ptr<ReportRound> round) : round_(std::move(round)) {}
    ~ClosingTimeTracker() override {
        {
            std::lock_guard lock(round_->mutex);
            round_->trackerReleasedOn = std::this_thread::get_id();
            round_->changed.notify_all();
        }
        dispatch::RunLoop::main().stop();
    }

    void track(std::shared_ptr<const analytics::ErrorEvent> errorEvent) override {
        std::unique_lock lock(round_->mutex);
        round_->reported.push_back(errorEvent->message());
        round_->building = true;
        round_->changed.notify_all();
        round_->changed.wait_for(lock, kBound, [this] { return round_->closed; });
        // Only the worker's last steps (the thanks handed to the main thread) give way: at idle
        // priority on a busy CPU even waking up can take seconds.
        if (round_->mainThreadFirst) {
            round_->mainThreadFirst->handOver();
        }
    }

private:
    std::shared_ptr<ReportRound> round_;
};

class LightTheme final : public ObservesTheme {
public:
    rx::Observable<Theme> observeTheme() override { return rx::Observable<Theme>::just(Theme::light); }
};

// The reporter's controller with the program's parts, over a store of three windows.
std::shared_ptr<ExtraneousWindowReporterViewController> makeReporter(
    std::shared_ptr<analytics::ErrorEventTracker> tracker) {
    auto store = std::make_shared<testing::FakeSortedWindowDataStore>();
    for (WindowID id = 1; id <= 3; ++id) {
        store->pairs.push_back(
            {testing::process(700, "Editor"), testing::window(700, id, "Draft " + std::to_string(id))});
    }
    auto appearance = std::make_shared<testing::views::FixedAppearance>();
    StringAttributer standard{appearance, std::make_shared<StandardMatchAttributesGetter>(), appearance};
    StringAttributer highlighted{appearance, std::make_shared<HighlightedMatchAttributesGetter>(), appearance};
    auto imageLoader = std::make_shared<CGImageLoader>();
    auto imageScheduler = rx::SerialDispatchQueueScheduler::make(
        dispatch::Queue::serial("ExtraneousWindowReporter.imageLoader", dispatch::QoS::userInteractive));
    auto log = std::make_shared<logging::RecordingLogger>();
    auto windowImages = std::make_shared<WindowImageStore>(
        std::make_shared<RxWindowImageRetriever>(std::make_shared<WindowImageRetriever>()), 5.0, imageScheduler);
    auto api = std::make_shared<AccessibilityAPI>(std::make_shared<testing::CountingAPIDisabledListener>(), log);
    return std::make_shared<ExtraneousWindowReporterViewController>(
        std::make_shared<ExtraneousWindowReporterViewModel>(
            WindowMixedListDataItemRetriever{store, std::make_shared<testing::FakeWindowWorkspacesRetriever>()}),
        ExtraneousWindowReporterDataSourceFactory{ExtraneousWindowReporterCollectionViewItemFactory{
            standard, highlighted, std::make_shared<FixedSizeNSImageStore>(imageLoader, imageScheduler),
            appearance}},
        std::make_shared<MixedListCollectionViewLayout>(),
        MixedListPreviewDataSource{
            MixedListPreviewRegistry::make(windowImages, standard, imageLoader, imageScheduler, appearance, log)},
        UserReportedExtraneousWindowErrorEventFactory{api}, std::move(tracker), std::make_shared<LightTheme>());
}

bool releasedYet(ReportRound& round) {
    std::lock_guard lock(round.mutex);
    return round.trackerReleasedOn.has_value();
}

std::size_t thankYouAlerts() {
    return static_cast<std::size_t>(
        std::count_if(Alert::presented().begin(), Alert::presented().end(),
                      [](const Alert::Presentation& p) { return p.messageText == "Thank you"; }));
}

// The user presses Report and closes the reporter while the report is being built: the worker
// then holds the last reference to the controller. The thanks still come, and the controller is
// let go on the main thread, even when the main thread is done with the thanks before the worker
// takes its next step.
TEST(ExtraneousWindowReporterThreads, ClosedWhileTheReportIsBuiltTheControllerIsReleasedOnTheMainThread) {
    auto& desktop = platform::headless::HeadlessDesktop::shared();
    desktop.reset();
    platform::ui::Application::reset();
    Alert::resetAnswers();
    const auto mainThread = std::this_thread::get_id();
    constexpr int rounds = 20;
    for (int round = 0; round < rounds; ++round) {
        auto shared = std::make_shared<ReportRound>();
        auto reporter = makeReporter(std::make_shared<ClosingTimeTracker>(shared));
        std::weak_ptr<ExtraneousWindowReporterViewController> weakReporter = reporter;
        auto windowController =
            std::make_shared<ExtraneousWindowReporterWindowController>(reporter, std::make_shared<LightTheme>());
        auto window = windowController->window();
        window->makeKeyAndOrderFront();
        dispatch::RunLoop::main().runUntil(dispatch::now());
        ASSERT_NE(reporter->dataSource(), nullptr) << "round " << round;
        ASSERT_EQ(reporter->dataSource()->data.size(), 3u) << "round " << round;
        reporter->collectionView->setSelectionIndexPaths({IndexPath::forItem(1)});

        MainThreadFirst mainThreadFirst;
        shared->mainThreadFirst = &mainThreadFirst;
        reporter->perform("reportExtraneousWindowPressed:", nullptr);
        reporter.reset();
        {
            std::unique_lock lock(shared->mutex);
            ASSERT_TRUE(shared->changed.wait_for(lock, kBound, [&] { return shared->building; }))
                << "round " << round << ": the report was never built";
        }
        window->close();
        window.reset();
        windowController.reset();
        EXPECT_EQ(weakReporter.use_count(), 1) << "round " << round << ": only the report holds the controller";
        {
            std::lock_guard lock(shared->mutex);
            shared->closed = true;
            shared->changed.notify_all();
        }
        // The tracker's release stops the run; the bound ends it should that never come.
        dispatch::RunLoop::main().runUntil(dispatch::now() + kIdleBound);
        mainThreadFirst.restore();
        shared->mainThreadFirst = nullptr;
        // A worker held at idle priority on a busy machine may not have handed the thanks over yet:
        // back at its usual priority it does, and the main thread must still be running its loop
        // to take them (and the controller) in.
        if (!releasedYet(*shared)) {
            dispatch::RunLoop::main().runUntil(dispatch::now() + kBound);
        }
        {
            // On a fault the release may still be on its way on the worker.
            std::unique_lock lock(shared->mutex);
            ASSERT_TRUE(shared->changed.wait_for(lock, kBound, [&] { return shared->trackerReleasedOn.has_value(); }))
                << "round " << round << ": the controller was never released";
            EXPECT_EQ(*shared->trackerReleasedOn, mainThread)
                << "round " << round << ": the controller was released on the worker";
            EXPECT_EQ(shared->reported,
                      std::vector<std::string>{"UserReportedExtraneousWindow window=\"Draft 2\" process=\"Editor\""})
                << "round " << round;
        }
        EXPECT_TRUE(weakReporter.expired());
        EXPECT_EQ(thankYouAlerts(), static_cast<std::size_t>(round + 1)) << "round " << round;
    }
    dispatch::RunLoop::main().runUntil(dispatch::now());
    platform::ui::Application::reset();
    desktop.reset();
}

}  // namespace
}  // namespace velmar
