#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Application/Model/LastFocusWindowDataStore.h"
#include "Application/Switcher/Hotkey/CycleActiveTracker.h"
#include "Application/Switcher/MixedList/View/MixedListWindowController.h"
#include "Application/Testing/TestWindowTrackerStarter.h"
#include "Frameworks/Analytics/Testing/RecordingAnalyticsEventTracker.h"
#include "Frameworks/Hotkey/Store/HotkeyStore.h"
#include "Support/DI/Assembler.h"
#include "Support/Logging/RecordingLogger.h"
#include "Support/Rx/DisposeBag.h"

namespace velmar::testing {

// The whole switcher composed as the program composes it: window tracking, the hotkey framework
// with its event tap, and the switcher (SwitcherTestAssembly), with a recording logger and
// analytics tracker. Build it inside a deterministic dispatch scope over the headless desktop (with
// this process as one of its applications), then start() and let the dispatch layer run: keys
// pressed on the headless keyboard then reach the switcher through the event tap.
class SwitcherHarness {
public:
    explicit SwitcherHarness(logging::Level logLevel = logging::Level::verbose);
    ~SwitcherHarness();
    SwitcherHarness(const SwitcherHarness&) = delete;
    SwitcherHarness& operator=(const SwitcherHarness&) = delete;

    // Starts tracking, installs the event tap, starts the framework's events and configures the
    // hotkeys (the defaults are bound on a fresh store).
    void start();

    di::Resolver& resolver() const { return assembler_->resolver(); }
    // The one switcher window controller of the hotkeys' opening action; null before the first press.
    std::shared_ptr<MixedListWindowController> windowController() const;
    // Whether the switcher window is on screen and opaque.
    bool switcherShown() const;
    // The titles of the list the switcher view shows, in order.
    std::vector<std::string> shownTitles() const;

    std::shared_ptr<logging::RecordingLogger> log;
    std::shared_ptr<analytics::RecordingAnalyticsEventTracker> analytics;
    std::shared_ptr<TestWindowTrackerStarter> starter;
    std::shared_ptr<LastFocusWindowDataStore> lastFocusWindowDataStore;
    std::shared_ptr<CycleActiveTracker> cycleActiveTracker;
    std::shared_ptr<hotkey::HotkeyStore> hotkeyStore;
    // Whether the last configure() completed.
    bool configured = false;

private:
    std::unique_ptr<di::Assembler> assembler_;
    rx::DisposeBag disposeBag_;
};

}  // namespace velmar::testing
