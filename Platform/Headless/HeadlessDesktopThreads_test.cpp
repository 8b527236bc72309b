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

TEST(HeadlessDesktopThreads, KeysFromSeveralThreadsPassTheTapOneAtATime) {
    auto& desktop = HeadlessDesktop::shared();
    desktop.reset();
    std::mutex mutex;
    std::condition_variable allSeen;
    std::atomic<int> inside{0};
    bool overlapped = false;
    bool onMainThread = false;
    std::vector<events::KeyCode> downs;
    auto tap = events::EventTap::create(events::TapLocation::hid, events::maskKeyboard,
                                        [&](const events::Event& event) -> std::optional<events::Event> {
                                            if (++inside > 1) {
                                                overlapped = true;
                                            }
                                            std::lock_guard lock(mutex);
                                            onMainThread = onMainThread || dispatch::isMainThread();
                                            if (event.type() == events::EventType::keyDown) {
                                                downs.push_back(event.keyCode());
                                            }
                                            --inside;
                                            allSeen.notify_all();
                                            return event;
                                        });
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
    {
        std::unique_lock lock(mutex);
        ASSERT_TRUE(
            allSeen.wait_for(lock, std::chrono::seconds(30), [&] { return downs.size() == 2 * perThread; }));
    }
    EXPECT_FALSE(overlapped);
    EXPECT_FALSE(onMainThread);
    EXPECT_EQ(std::count(downs.begin(), downs.end(), events::keys::a), perThread);
    tap.reset();
    drainMainRunLoop();
    desktop.reset();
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
