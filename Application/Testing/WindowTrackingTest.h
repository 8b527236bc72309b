#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Application/Testing/WindowTrackingHarness.h"
#include "Platform/Headless/HeadlessTestFixture.h"
#include "Support/Rx/DisposeBag.h"

namespace velmar::testing {

// A fresh headless desktop in deterministic dispatch with window tracking composed over it. The
// tracking is not started: tests set up the desktop first, then startTracking().
class WindowTrackingTest : public platform::headless::HeadlessDesktopTest {
protected:
    WindowTrackingTest() {
        tracking.controller->windowRemovedSubject()
            .asObservable()
            .subscribe([this](const WindowDataStoreController::RemovedEvent& event) {
                removed.push_back(event.window);
            })
            .disposed(disposeBag);
    }

    // Starts and lets every delayed re-read run.
    void startTracking() {
        tracking.start();
        settleFully();
    }
    // Runs what is due, then lets the window re-reads (up to 2 s) and their work finish.
    void settleFully() {
        settle();
        advance(2.5);
        settle();
    }

    // "windowID:title" of the store's windows of one application, in the store's order.
    std::vector<std::string> stored(Pid pid) {
        std::vector<std::string> result;
        if (auto process = tracking.windowDataStore->process(pid)) {
            for (const Window& window : process->windows) {
                result.push_back(std::to_string(window.windowID) + ":" + window.title);
            }
        }
        return result;
    }
    // "windowID:title" in the most-recently-used order.
    std::vector<std::string> order() {
        std::vector<std::string> result;
        for (const auto& [process, window] : tracking.lastFocusWindowDataStore->sortedWindows()) {
            result.push_back(std::to_string(window->windowID) + ":" + window->title);
        }
        return result;
    }
    static std::string entry(platform::WindowNumber window, const std::string& title) {
        return std::to_string(window) + ":" + title;
    }

    WindowTrackingHarness tracking;
    std::vector<Window> removed;
    rx::DisposeBag disposeBag;
};

}  // namespace velmar::testing
