#pragma once

// A test fixture for everything that runs on the headless desktop: each test gets deterministic
// dispatch (virtual time, everything on the test thread) and a fresh desktop (one 1440 × 900
// display with one space, nothing running, permission granted), and leaves nothing behind.
//
//     class WindowStoreTest : public platform::headless::HeadlessDesktopTest {};
//
//     TEST_F(WindowStoreTest, FollowsNewWindows) {
//         auto safari = launchApp("Safari", {"Docs", "Mail"});
//         auto notes = openWindow(safari.pid, "Notes");
//         settle();                                   // deliver the notifications
//         desktop.retitleWindow(notes, "Notes (2)");
//         settle();
//     }

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "Platform/Accessibility/Element.h"
#include "Platform/Headless/HeadlessDesktop.h"
#include "Support/Dispatch/Deterministic.h"

namespace platform::headless {

class HeadlessDesktopTest : public ::testing::Test {
protected:
    struct LaunchedApp {
        Pid pid = 0;
        std::vector<WindowNumber> windows;  // in the order of the titles given
        ax::Element element() const { return ax::Element::make(ax::Element::Kind::application, pid, 0); }
    };

    HeadlessDesktopTest() { desktop.reset(); }
    ~HeadlessDesktopTest() override { desktop.reset(); }

    // Launches an application ("com.example.<name>" as bundle identifier) with standard windows of
    // these titles, the first in front, and makes it active.
    LaunchedApp launchApp(const std::string& name,
                          const std::vector<std::string>& titles = {},
                          bool activate = true) {
        ApplicationSpec spec;
        spec.name = name;
        std::string id;
        for (char c : name) {
            if (std::isalnum(static_cast<unsigned char>(c))) {
                id += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            }
        }
        spec.bundleIdentifier = "com.example." + id;
        spec.activate = activate;
        for (const auto& title : titles) {
            WindowSpec window;
            window.title = title;
            spec.windows.push_back(window);
        }
        LaunchedApp app;
        app.pid = desktop.launch(spec);
        auto state = desktop.application(app.pid);
        app.windows = state->windows;
        return app;
    }

    // Opens a standard window in front of the application's others and focuses it there.
    WindowNumber openWindow(Pid pid, const std::string& title, std::optional<SpaceID> space = std::nullopt) {
        WindowSpec window;
        window.title = title;
        window.space = space;
        return desktop.openWindow(pid, window);
    }

    ax::Element windowElement(WindowNumber window) const { return desktop.windowElement(window); }

    // Delivers what is due now: notifications, main-queue blocks, queued work.
    std::size_t settle() { return dispatch::runUntilIdle(); }
    // Lets virtual time pass, running what falls due.
    std::size_t advance(double seconds) { return dispatch::advance(dispatch::seconds(seconds)); }

    dispatch::DeterministicScope deterministic;
    HeadlessDesktop& desktop = HeadlessDesktop::shared();
};

}  // namespace platform::headless
