#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <set>

#include "Application/Model/WindowTitleRetriever.h"
#include "Application/Observer/CurrentWindowObserver.h"
#include "Application/Observer/FocusedWindowObserver.h"
#include "Application/Observer/NewWindowInProcessObserver.h"
#include "Application/Observer/WindowElementDestructionObserver.h"
#include "Application/Observer/WindowTitleChangeObserver.h"
#include "Application/Testing/CountingAPIDisabledListener.h"
#include "Application/Testing/RecordBuilders.h"
#include "Platform/Headless/HeadlessTestFixture.h"
#include "Support/Dispatch/Deterministic.h"
#include "Support/Logging/Testing/RecordingLogger.h"
#include "Support/Rx/DisposeBag.h"
#include "Support/Rx/SerialDispatchQueueScheduler.h"

namespace velmar {
namespace {

namespace ax = platform::ax;
using platform::Value;
using platform::WindowNumber;
using platform::headless::WindowSpec;

// Hands out a fixed window record.
class FixedRetriever final : public LatestWindowRetriever {
public:
    std::optional<Window> getLatestWindow() override { return std::nullopt; }
};

class WindowObserversTest : public platform::headless::HeadlessDesktopTest {
protected:
    std::vector<WindowNumber> numbers(const std::vector<ax::Element>& elements) {
        std::vector<WindowNumber> result;
        for (const auto& element : elements) {
            result.push_back(element.windowNumber());
        }
        return result;
    }

    std::shared_ptr<logging::RecordingLogger> log = std::make_shared<logging::RecordingLogger>();
    std::shared_ptr<AccessibilityAPI> api =
        std::make_shared<AccessibilityAPI>(std::make_shared<testing::CountingAPIDisabledListener>(), log);
    std::shared_ptr<WindowFilter> filter =
        std::make_shared<WindowFilter>(api, std::make_shared<WindowTitleRetriever>(api, log), log);
    std::shared_ptr<RxAXObserver::Factory> rxFactory =
        std::make_shared<RxAXObserver::Factory>(rx::SerialDispatchQueueScheduler::make("tracker"), log);
    // The application's new-window observer, what it brings collected in `emitted`.
    std::shared_ptr<NewWindowInProcessObserver> observeNewWindows(Pid pid) {
        NewWindowInProcessObserver::Factory factory(api, filter, log, rxFactory);
        auto observer = factory.create(pid);
        observer->getWindowElements()
            .subscribe([this](const ax::Element& e) { emitted.push_back(e); })
            .disposed(bag);
        return observer;
    }
    static std::vector<std::string> numberedTitles(const std::string& prefix, int count) {
        std::vector<std::string> titles;
        for (int i = 0; i < count; ++i) {
            titles.push_back(prefix + " " + std::to_string(i));
        }
        return titles;
    }

    std::vector<ax::Element> emitted;
    rx::DisposeBag bag;  // last: ends the subscriptions first
};

TEST_F(WindowObserversTest, ANewWindowsNotificationsBringItEachAndTheApplicationsWindowsOnce) {
    auto app = launchApp("Editor", {"Old"});
    auto observer = observeNewWindows(app.pid);

    auto created = openWindow(app.pid, "New");
    settle();
    // Three notifications answered together: the first brings the notified element, the
    // application's windows (new in front) and its main window; the other two their own element.
    EXPECT_EQ(numbers(emitted), (std::vector<WindowNumber>{created, created, app.windows[0], created, created, created}));
    const std::string received = "Received notificaiton pid=" + std::to_string(app.pid) + " observedData=";
    const auto entries = log->entries();
    EXPECT_EQ(std::count_if(entries.begin(), entries.end(),
                            [&](const logging::LogEntry& entry) {
                                return entry.function == "getWindowElements()" &&
                                       entry.message.find(received) != std::string::npos;
                            }),
              3);
    EXPECT_TRUE(log->containsFrom("getWindowElements()", "Found windows givenElement=["));
}

// A burst of windows brings three notifications each; those that wait for the scheduler together
// are answered from one read of the application's windows, which comes once, with the first.
TEST_F(WindowObserversTest, NotificationsThatWaitTogetherShareOneReadAndBringItsWindowsOnce) {
    auto app = launchApp("Editor", numberedTitles("Old", 40));
    auto observer = observeNewWindows(app.pid);
    settle();

    const std::uint64_t callsBefore = desktop.records().accessibilityCalls;
    std::vector<WindowNumber> created;
    for (int i = 0; i < 3; ++i) {
        created.push_back(openWindow(app.pid, "New " + std::to_string(i)));
    }
    settle();
    const std::uint64_t calls = desktop.records().accessibilityCalls - callsBefore;

    // The first notification: its window, the application's 43 windows and its main window (the
    // last one opened); then the other eight notifications' own windows, in arrival order.
    ASSERT_EQ(emitted.size(), 1u + 43u + 1u + 8u);
    EXPECT_EQ(emitted.front().windowNumber(), created[0]);
    std::set<WindowNumber> children;
    for (std::size_t child = 1; child <= 43; ++child) {
        children.insert(emitted[child].windowNumber());
    }
    EXPECT_EQ(children.size(), 43u);
    EXPECT_EQ(emitted[44].windowNumber(), created.back());
    const std::vector<WindowNumber> all = numbers(emitted);
    const std::vector<WindowNumber> rest(all.begin() + 45, all.end());
    EXPECT_EQ(rest, (std::vector<WindowNumber>{created[0], created[0], created[1], created[1], created[1],
                                               created[2], created[2], created[2]}));
    // Judging the 43 windows takes a few reads each; judging them once per notification would take
    // nine times as many.
    EXPECT_LT(calls, 43u * 9u) << "the windows were read for each notification";
}

// An application with many windows that opens more one after another: after a read of many
// windows, the next read waits (longer the more windows there are, at most a second) and serves all
// that came meanwhile, while each notification brings its own window at once; after a quiet spell
// the first is read for at once.
TEST_F(WindowObserversTest, ReadsOfAnApplicationWithManyWindowsArePacedAndLoseNothing) {
    auto app = launchApp("Terminal", numberedTitles("Old", 150));
    auto observer = observeNewWindows(app.pid);
    settle();
    // Each read brings the oldest window once: the reads are counted by it.
    auto reads = [&] {
        return std::count_if(emitted.begin(), emitted.end(),
                             [&](const ax::Element& e) { return e.windowNumber() == app.windows[0]; });
    };
    auto brought = [&](WindowNumber window) {
        return std::any_of(emitted.begin(), emitted.end(),
                           [&](const ax::Element& e) { return e.windowNumber() == window; });
    };

    std::vector<WindowNumber> created;
    created.push_back(openWindow(app.pid, "New 0"));
    settle();
    EXPECT_EQ(reads(), 1) << "the first after a quiet spell is answered at once";
    EXPECT_TRUE(brought(created[0]));
    // Nine more, 1 ms apart: 151 windows read make the next read wait 37.75 ms.
    for (int i = 1; i < 10; ++i) {
        dispatch::advance(std::chrono::milliseconds(1));
        created.push_back(openWindow(app.pid, "New " + std::to_string(i)));
        settle();
    }
    EXPECT_EQ(reads(), 1) << "the read waits";
    for (WindowNumber window : created) {
        EXPECT_TRUE(brought(window)) << window << " waited for the paced read";
    }
    const std::size_t broughtBeforeRead = emitted.size();
    dispatch::advance(std::chrono::milliseconds(28));
    settle();
    EXPECT_EQ(reads(), 1);
    dispatch::advance(std::chrono::milliseconds(1));
    settle();
    EXPECT_EQ(reads(), 2) << "all that came meanwhile share one read";
    // The read: the 160 windows and the main window, once.
    EXPECT_EQ(emitted.size() - broughtBeforeRead, 161u);
    // A quiet spell longer than the pace: the next is answered at once again.
    dispatch::advance(std::chrono::milliseconds(500));
    settle();
    const WindowNumber later = openWindow(app.pid, "Later");
    settle();
    EXPECT_EQ(reads(), 3);
    EXPECT_TRUE(brought(later));
}

// An application kept notifying through wait after wait (a window manager giving each of its
// thousands of new windows the focus in turn): each wait is twice the one before, so the reads of a
// long busy spell grow with its logarithm, not its length; after a quiet spell the pace starts over.
TEST_F(WindowObserversTest, ReadsOfAnApplicationKeptBusyWaitTwiceAsLongEachTime) {
    // 200 windows: a read makes the next wait 50 ms.
    auto app = launchApp("Terminal", numberedTitles("Old", 200));
    auto observer = observeNewWindows(app.pid);
    settle();
    // Each read brings the oldest window once, and it is never focused: the reads are counted by it.
    auto reads = [&] {
        return std::count_if(emitted.begin(), emitted.end(),
                             [&](const ax::Element& e) { return e.windowNumber() == app.windows[0]; });
    };
    // A focus change every millisecond, until `until` (after the start of the test's time).
    const auto start = dispatch::now();
    int focused = 0;
    auto keepFocusing = [&](std::chrono::milliseconds until) {
        while (dispatch::now() - start < until) {
            dispatch::advance(std::chrono::milliseconds(1));
            desktop.focusWindow(app.windows[1 + focused++ % 2]);
            settle();
        }
    };

    // Read at 1 ms (at once), then after waits of 50, 100, 200 and 400 ms: at 51, 151, 351 and 751.
    keepFocusing(std::chrono::milliseconds(750));
    EXPECT_EQ(reads(), 4) << "at a steady pace it would have been read 15 times";
    keepFocusing(std::chrono::milliseconds(751));
    EXPECT_EQ(reads(), 5);

    // The focus change at 751 ms is read for after the next wait (800 ms); then quiet for longer
    // than the wait after that (1.6 s): the next notification is read for at once, and the wait
    // after it is the first one again.
    dispatch::advance(std::chrono::milliseconds(3249));
    settle();
    EXPECT_EQ(reads(), 6);
    keepFocusing(std::chrono::milliseconds(4001));
    EXPECT_EQ(reads(), 7);
    keepFocusing(std::chrono::milliseconds(4050));
    EXPECT_EQ(reads(), 7);
    keepFocusing(std::chrono::milliseconds(4051));
    EXPECT_EQ(reads(), 8);
}

TEST_F(WindowObserversTest, ARejectedNotifiedElementStillBringsTheApplicationsAcceptedWindows) {
    auto app = launchApp("Editor", {"Old"});
    auto observer = observeNewWindows(app.pid);
    desktop.openWindow(
        app.pid,
        WindowSpec{.title = "Tools", .subrole = "AXFloatingWindow", .closeButton = false, .focus = false});
    settle();
    EXPECT_EQ(numbers(emitted), (std::vector<WindowNumber>{app.windows[0], app.windows[0]}))
        << "the old window as a child window and as the main window";
}

TEST_F(WindowObserversTest, AnEmptyWindowListFallsBackToTheMainWindowWhichTheFirstNotificationBringsTwice) {
    auto app = launchApp("Editor", {"Main"});
    desktop.setApplicationAttribute(app.pid, "AXWindows", Value(Value::List{}));
    auto observer = observeNewWindows(app.pid);
    auto second = openWindow(app.pid, "Second");
    settle();
    // The first notification: the new window itself, then the main window (the new one) as the
    // only child window and again as the main window; the other two: the new window itself.
    EXPECT_EQ(numbers(emitted), std::vector<WindowNumber>(5, second));
}

TEST_F(WindowObserversTest, CurrentWindowsAreReadAtEachSubscriptionAndLogged) {
    auto app = launchApp("Editor");
    CurrentWindowObserver observer(api, log, filter);
    auto stream = observer.getWindowElements(app.pid);
    bool completed = false;
    stream.subscribe([&](const ax::Element& e) { emitted.push_back(e); }, {}, [&] { completed = true; });
    EXPECT_TRUE(emitted.empty());
    EXPECT_TRUE(completed) << "a scan ends after the windows it found";
    EXPECT_TRUE(log->containsFrom("getWindowElements(processes:)",
                                  "Found windows=[] pid=" + std::to_string(app.pid)));

    auto doc = openWindow(app.pid, "Doc");
    desktop.openWindow(app.pid,
                       WindowSpec{.title = "Panel", .subrole = "AXFloatingWindow", .closeButton = false});
    stream.subscribe([&](const ax::Element& e) { emitted.push_back(e); });
    EXPECT_EQ(numbers(emitted), (std::vector<WindowNumber>{doc}));
}

TEST_F(WindowObserversTest, TitleUpdatesCarryEveryTextTitleAndNothingElse) {
    auto app = launchApp("Editor", {"Doc"});
    WindowTitleChangeObserver::Factory factory(api, rxFactory);
    auto retriever = std::make_shared<FixedRetriever>();
    auto observer = factory.create(windowElement(app.windows[0]), app.pid, retriever);
    std::vector<std::string> titles;
    auto subscription =
        observer->getTitleUpdates().subscribe([&](const WindowTitleChangeObserver::Update& update) {
            EXPECT_EQ(update.latestWindowRetriever, retriever);
            titles.push_back(update.newTitle);
        });
    subscription.disposed(bag);
    desktop.retitleWindow(app.windows[0], "Renamed");
    settle();
    desktop.retitleWindow(app.windows[0], "");
    settle();
    desktop.setWindowAttribute(app.windows[0], "AXTitle", Value(5));
    desktop.retitleWindow(app.windows[0], "Hidden behind a number");
    settle();
    EXPECT_EQ(titles, (std::vector<std::string>{"Renamed", ""}));
}

TEST_F(WindowObserversTest, DestructionCarriesTheWindowNumberGivenAtCreation) {
    auto app = launchApp("Editor", {"Doc"});
    WindowElementDestructionObserver::Factory factory(api, rxFactory);
    const ax::Element element = windowElement(app.windows[0]);
    auto observer = factory.create(element, app.pid, 4242);
    std::vector<WindowElementDestructionObserver::Destroyed> destroyed;
    auto subscription = observer->getDestroyedElements().subscribe(
        [&](const WindowElementDestructionObserver::Destroyed& value) { destroyed.push_back(value); });
    subscription.disposed(bag);
    desktop.closeWindow(app.windows[0]);
    settle();
    ASSERT_EQ(destroyed.size(), 1u);
    EXPECT_EQ(destroyed[0].first, element);
    EXPECT_EQ(destroyed[0].second, 4242u);
}

TEST_F(WindowObserversTest, FocusedWindowsPassTheFilter) {
    auto app = launchApp("Editor", {"Doc", "Other"});
    FocusedWindowObserver::Factory factory(filter, rxFactory);
    auto observer = factory.create(app.pid);
    auto subscription = observer->observe().subscribe([&](const ax::Element& e) { emitted.push_back(e); });
    subscription.disposed(bag);
    desktop.focusWindow(app.windows[1]);
    desktop.openWindow(app.pid,
                       WindowSpec{.title = "Panel", .subrole = "AXFloatingWindow", .closeButton = false});
    settle();
    EXPECT_EQ(numbers(emitted), (std::vector<WindowNumber>{app.windows[1]}));
}

}  // namespace
}  // namespace velmar
