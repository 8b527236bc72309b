#pragma once

#include <memory>

#include "Application/Model/ActiveApplicationChangeLastFocusController.h"
#include "Application/Model/LastFocusWindowDataStore.h"
#include "Application/Model/WindowDataStore.h"
#include "Application/Model/WindowDataStoreController.h"
#include "Application/Model/WindowImageStore.h"
#include "Application/Testing/TestWindowTrackerStarter.h"
#include "Application/Util/AccessibilityAPIDisabledListener.h"
#include "Frameworks/Analytics/Testing/RecordingAnalyticsEventTracker.h"
#include "Support/DI/Assembler.h"
#include "Support/Logging/Level.h"
#include "Support/Logging/Testing/RecordingLogger.h"

namespace velmar::testing {

// Window tracking composed as the program composes it (WindowTrackingTestAssembly), with a recording
// logger and analytics tracker and a starter that starts this tracking. Build it inside a
// deterministic dispatch scope over the headless desktop, then start() and let the dispatch layer run.
//
//     WindowTrackingHarness tracking;
//     tracking.start();
//     settle();
//     auto windows = tracking.lastFocusWindowDataStore->sortedWindows();
class WindowTrackingHarness {
public:
    // Lines below `logLevel` are neither built nor kept.
    explicit WindowTrackingHarness(logging::Level logLevel = logging::Level::verbose);
    ~WindowTrackingHarness();
    WindowTrackingHarness(const WindowTrackingHarness&) = delete;
    WindowTrackingHarness& operator=(const WindowTrackingHarness&) = delete;

    // What the program's window-tracker starter does: the messaging time-out of 0.1 s, then the
    // controller's start(), observeSpaceChanges(), observeTerminations() and observeIconChanges(),
    // then the last-focus controller's start(). The permission listener calls it again when the permission comes back.
    void start();

    di::Resolver& resolver() const { return assembler_->resolver(); }

    std::shared_ptr<logging::RecordingLogger> log;
    std::shared_ptr<analytics::RecordingAnalyticsEventTracker> analytics;
    std::shared_ptr<TestWindowTrackerStarter> starter;
    std::shared_ptr<WindowDataStoreController> controller;
    std::shared_ptr<WindowDataStore> windowDataStore;
    std::shared_ptr<LastFocusWindowDataStore> lastFocusWindowDataStore;
    std::shared_ptr<ActiveApplicationChangeLastFocusController> activeApplicationChangeLastFocusController;
    std::shared_ptr<AccessibilityAPIDisabledListener> accessibilityAPIDisabledListener;
    std::shared_ptr<WindowImageStore> windowImageStore;

private:
    std::unique_ptr<di::Assembler> assembler_;
};

}  // namespace velmar::testing
