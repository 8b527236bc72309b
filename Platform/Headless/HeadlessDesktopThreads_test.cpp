#include "Platform/Headless/HeadlessDesktop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "Platform/Accessibility/Accessibility.h"
#include "Platform/Accessibility/Observer.h"
#include "Platform/Events/EventTap.h"
#include "Platform/Events/KeyCodes.h"
#include "Platform/WindowServer/WindowList.h"
#include "Platform/Workspace/Workspace.h"
#include "Support/Dispatch/RunLoop.h"

// The desktop with real threads: readers on worker threads while the test thread changes it,
// keys from several threads through one tap, notifications to the running main run loop.
namespace platform::headless {
namespace {

// Runs what the main run loop still holds, so that no real-mode work outlives the test.
void drainMainRunLoop() {
    dispatch::RunLoop::main().runUntil(dispatch::now());
}

TEST(HeadlessDesktopThreads, WorkersReadWhileTheTestThreadChangesTheDesktop) {
    auto& desktop = HeadlessDesktop::shared();
    desktop.reset();
    Pid pid = desktop.launch({.name = "Safari", .windows = {{.title = "Docs"}, {.title = "Mail"}}});
    SpaceID two = desktop.addSpace();

    std::atomic<bool> stop{false};
    std::atomic<int> unexpected{0};
    std::atomic<int> titlesRead{0};
    std::vector<std::thread> readers;
    for (int i = 0; i < 3; ++i) {
        readers.emplace_back([&] {
            while (!stop) {
                auto windows = ax::copyAttributeValue(ax::createApplication(pid), "AXWindows");
                if (windows.ok()) {
                    for (const auto& element :
                         windows.value->asListOf<ax::Element>().value_or(std::vector<ax::Element>{})) {
                        auto title = ax::copyAttributeValue(element, "AXTitle");
                        if (title.ok()) {
                            ++titlesRead;
                        } else if (title.error != ax::Error::invalidUIElement &&
                                   title.error != ax::Error::apiDisabled) {
                            ++unexpected;
                        }
                        ax::getWindow(element);
                        windowserver::createImage(std::nullopt, windowserver::optionIncludingWindow,
                                                  element.windowNumber(), 0);
                    }
                } else if (windows.error != ax::Error::apiDisabled) {
                    ++unexpected;
                }
                windowserver::copyWindowInfo(windowserver::optionOnScreenOnly, 0);
                workspace::runningApplications();
            }
        });
    }

    for (int round = 0; round < 300; ++round) {
        WindowNumber window = desktop.openWindow(pid, {.title = "Round " + std::to_string(round)});
        desktop.retitleWindow(window, "Round " + std::to_string(round) + " (loaded)");
        if (round % 7 == 0) {
            desktop.switchToSpace(round % 14 == 0 ? two : desktop.spaces().front());
        }
        if (round % 11 == 0) {
            desktop.setAccessibilityTrusted(round % 22 != 0);
        }
        Pid other = desktop.launch({.name = "Notes", .windows = {{.title = "Shopping"}}});
        desktop.closeWindow(window);
        desktop.quit(other);
    }
    desktop.grantAccessibility();
    // The rounds may end before a reader got to a title (they leave the first space's windows out
    // of sight on the second space): show them again and let the readers reach one.
    desktop.switchToSpace(desktop.spaces().front());
    while (titlesRead == 0 && unexpected == 0) {
        std::this_thread::yield();
    }
    stop = true;
    for (auto& reader : readers) {
        reader.join();
    }
    EXPECT_EQ(unexpected, 0);
    EXPECT_GT(titlesRead, 0);
    drainMainRunLoop();
    desktop.reset();
}

// Resets the desktop when it goes, which waits for the input still on its way: the tap handlers that
// capture a test's locals never run after them, even when an assertion leaves the test early.
struct ResetDesktopOnExit {
    ~ResetDesktopOnExit() { HeadlessDesktop::shared().reset(); }
};

TEST(HeadlessDesktopThreads, KeysFromSeveralThreadsPassTheTapOneAtATime) {
    auto& desktop = HeadlessDesktop::shared();
    desktop.reset();
    // The handler runs on the input queue: everything it shares with the test is under `mutex`.
    std::mutex mutex;
    std::condition_variable allSeen;
    std::atomic<int> inside{0};
    bool overlapped = false;
    bool onMainThread = false;
    int ups = 0;
    std::vector<events::KeyCode> downs;
    auto tap = events::EventTap::create(events::TapLocation::hid, events::maskKeyboard,
                                        [&](const events::Event& event) -> std::optional<events::Event> {
                                            const bool alone = inside.fetch_add(1) == 0;
                                            {
                                                std::lock_guard lock(mutex);
                                                overlapped = overlapped || !alone;
                                                onMainThread = onMainThread || dispatch::isMainThread();
                                                if (event.type() == events::EventType::keyDown) {
                                                    downs.push_back(event.keyCode());
                                                } else if (event.type() == events::EventType::keyUp) {
                                                    ++ups;
                                                }
                                            }
                                            inside.fetch_sub(1);
                                            allSeen.notify_all();
                                            return event;
                                        });
    ResetDesktopOnExit resetFirst;
    constexpr int perThread = 200;
    std::thread a([&] {
        for (int i = 0; i < perThread; ++i) {
            desktop.tapKey(events::keys::a);
        }
    });
    std::thread b([&] {
        for (int i = 0; i < perThread; ++i) {
            desktop.tapKey(events::keys::b);
        }
    });
    a.join();
    b.join();
    std::unique_lock lock(mutex);
    ASSERT_TRUE(allSeen.wait_for(lock, std::chrono::seconds(30),
                                 [&] { return downs.size() == 2 * perThread && ups == 2 * perThread; }));
    EXPECT_FALSE(overlapped);
    EXPECT_FALSE(onMainThread);
    EXPECT_EQ(std::count(downs.begin(), downs.end(), events::keys::a), perThread);
    lock.unlock();
    drainMainRunLoop();
}

// Keys still on their way when the desktop is reset pass the taps before it: none of them lands in
// the fresh desktop's records or reaches a tap made after the reset.
TEST(HeadlessDesktopThreads, ResetWaitsForTheKeysAlreadyOnTheirWay) {
    auto& desktop = HeadlessDesktop::shared();
    desktop.reset();
    std::mutex mutex;
    std::condition_variable seen;
    std::vector<events::KeyCode> keys;  // what the tap made after the reset sees
    std::atomic<int> slowSeen{0};
    auto slowTap = events::EventTap::create(events::TapLocation::hid, events::maskKeyboard,
                                            [&](const events::Event& event) -> std::optional<events::Event> {
                                                // Some work per event, so that keys queue up.
                                                const auto until =
                                                    dispatch::now() + std::chrono::microseconds(50);
                                                while (dispatch::now() < until) {
                                                }
                                                ++slowSeen;
                                                return event;
                                            });
    ResetDesktopOnExit resetFirst;
    constexpr int kKeys = 300;
    for (int i = 0; i < kKeys; ++i) {
        desktop.tapKey(events::keys::a);
    }
    desktop.reset();
    EXPECT_EQ(slowSeen.load(), 2 * kKeys) << "the reset did not wait for the keys routed before it";
    EXPECT_TRUE(desktop.records().inputOutcomes.empty());

    auto tap = events::EventTap::create(events::TapLocation::hid, events::maskKeyboard,
                                        [&](const events::Event& event) -> std::optional<events::Event> {
                                            {
                                                std::lock_guard lock(mutex);
                                                keys.push_back(event.keyCode());
                                            }
                                            seen.notify_all();
                                            return event;
                                        });
    desktop.tapKey(events::keys::z);
    {
        std::unique_lock lock(mutex);
        ASSERT_TRUE(seen.wait_for(lock, std::chrono::seconds(30), [&] { return keys.size() >= 2; }));
    }
    desktop.reset();
    std::lock_guard lock(mutex);
    EXPECT_EQ(keys, (std::vector<events::KeyCode>{events::keys::z, events::keys::z}));
}

TEST(HeadlessDesktopThreads, AccessibilityNotificationsOfAnotherThreadsChangeReachTheMainRunLoop) {
    auto& desktop = HeadlessDesktop::shared();
    desktop.reset();
    Pid pid = desktop.launch({.name = "Safari", .windows = {{.title = "Docs"}}});
    WindowNumber docs = desktop.application(pid)->windows.front();
    std::atomic<bool> heardOnMain{false};
    auto [error, observer] = ax::Observer::create(
        pid, [&](ax::Observer&, const ax::Element&, const std::string&, const ax::Observer::Context&) {
            heardOnMain = dispatch::isMainThread();
            dispatch::RunLoop::main().stop();
        });
    ASSERT_EQ(error, ax::Error::success);
    observer->addNotification(ax::createApplication(pid), "AXTitleChanged", {});
    dispatch::RunLoop::main().addSource(observer->runLoopSource());

    std::thread changer([&] { desktop.retitleWindow(docs, "Docs (changed elsewhere)"); });
    dispatch::RunLoop::main().runUntil(dispatch::now() + std::chrono::seconds(30));
    changer.join();
    EXPECT_TRUE(heardOnMain);
    observer.reset();
    drainMainRunLoop();
    desktop.reset();
}

}  // namespace
}  // namespace platform::headless
