// Deterministic simulation of window tracking: from a seed, a random desktop and a random sequence of
// user actions and injected faults (accessibility errors, failing observer registrations,
// applications quitting in the middle of a read, the permission lost and regained), run in virtual
// time. Once everything has settled the tracker must agree with the desktop.
//
// A fixed set of seeds runs always. VELMAR_SIM_SEEDS adds more: seeds and ranges separated by commas,
// "7", "3,19", "100-199". A failure names its seed; run it again with VELMAR_SIM_SEEDS=<seed> and
// --gtest_filter='*Simulation*seed_<seed>'; with VELMAR_SIM_DEBUG=1 as well, a failing run also prints
// the tracker's log lines, interleaved with the steps.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <set>
#include <sstream>

#include "Application/Testing/WindowTrackingTest.h"

namespace velmar {
namespace {

namespace ax = platform::ax;
using platform::WindowNumber;
using platform::headless::ApplicationSpec;
using platform::headless::SpaceID;
using platform::headless::WindowSpec;
using platform::headless::WindowState;

// Collects the seeds to run: 1 to 24, then those from the environment. For "100-199" the dash is
// at position 3, which gives "100" and "199" as inclusive bounds; for "7" there is no dash, so
// first and last are both 7. A range that runs downwards adds nothing, and text that is not a
// number makes std::stoul throw.
std::vector<std::uint32_t> simulationSeeds() {
    std::vector<std::uint32_t> seeds;
    for (std::uint32_t seed = 1; seed <= 24; ++seed) {
        seeds.push_back(seed);
    }
    if (const char* extra = std::getenv("VELMAR_SIM_SEEDS")) {
        std::stringstream list(extra);
        std::string item;
        while (std::getline(list, item, ',')) {
            if (item.empty()) {
                continue;
            }
            const auto dash = item.find('-');
            const auto first = static_cast<std::uint32_t>(std::stoul(item.substr(0, dash)));
            const auto last = dash == std::string::npos
                                  ? first
                                  : static_cast<std::uint32_t>(std::stoul(item.substr(dash + 1)));
            for (std::uint32_t seed = first; seed <= last; ++seed) {
                // Each seed becomes part of a test name, and names must be unique within the
                // suite. "3,19" therefore adds nothing, as both are in the fixed set.
                if (std::find(seeds.begin(), seeds.end(), seed) == seeds.end()) {
                    seeds.push_back(seed);
                }
            }
        }
    }
    return seeds;
}

// One simulation run per seed. The random helpers build specifications, step() applies one random
// action, and the check methods compare the tracker with the desktop. All random draws come from
// one generator, so inserting, removing or reordering a draw changes everything that follows it
// for every seed.
class WindowTrackingSimulation : public testing::WindowTrackingTest,
                                 public ::testing::WithParamInterface<std::uint32_t> {
protected:
    WindowTrackingSimulation() : random(GetParam()) {
        // Only the presence of the variable counts, so even an empty value or "0" turns verbose
        // logging on.
        tracking.log->setThreshold(std::getenv("VELMAR_SIM_DEBUG") ? logging::Level::verbose
                                                                   : logging::Level::info);
    }

    // ---- Randomness

    int uniform(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); }
    bool chance(double probability) { return std::bernoulli_distribution(probability)(random); }
    template <class T>
    const T& pick(const std::vector<T>& values) {
        // The list must not be empty: a size of 0 would ask for a number between 0 and -1. The
        // result refers into the list, so it must not be kept longer than the list lives.
        return values[static_cast<std::size_t>(uniform(0, static_cast<int>(values.size()) - 1))];
    }
    std::string title() {
        // Two of the words hold UTF-8 sequences of several bytes, so titles outside ASCII pass
        // through the tracker as well.
        static const std::vector<std::string> words = {"Report", "Inbox",  "Notes", "Caf\xC3\xA9",
                                                       "Draft",  "Budget", "Plan",  "\xE2\x9C\x88 Trip",
                                                       "Photos", "Todo"};
        return pick(words) + " " + std::to_string(uniform(1, 99));
    }

    // Draws a window: seven in ten are ordinary, and one in ten each is untitled, a dialog or a
    // floating window. What the tracker should make of each kind is decided by accepted().
    WindowSpec windowSpec() {
        WindowSpec spec;
        const int kind = uniform(0, 9);
        if (kind < 7) {
            spec.title = title();  // an ordinary standard window
        } else if (kind == 7) {
            spec.title = "";  // untitled, accepted for its minimize button
        } else if (kind == 8) {
            spec.title = title();
            spec.subrole = "AXDialog";  // accepted for its close button
        } else {
            spec.title = title();
            spec.subrole = "AXFloatingWindow";  // rejected
            // Without the close button this window fails the rule: its subrole is not the standard
            // one, and nothing else can make up for that.
            spec.closeButton = false;
        }
        const auto spaces = desktop.spaces();
        // Four windows in five leave the space unset; the others may land on a space that is not
        // shown.
        if (chance(0.2)) {
            spec.space = pick(spaces);
        }
        spec.focus = chance(0.7);
        return spec;
    }

    ApplicationSpec applicationSpec() {
        ApplicationSpec spec;
        // The counter only goes up, so names and ordinary bundle identifiers are not used again
        // after an application quits.
        const int id = nextApplication++;
        spec.name = "App " + std::to_string(id);
        // About one application in twelve gets the excluded identifier. checkInvariants expects
        // its process in the store but none of its windows.
        spec.bundleIdentifier =
            chance(0.08) ? "com.apple.notificationcenterui" : "com.example.app" + std::to_string(id);
        // Zero windows is a wanted case: the process must then be stored with an empty list.
        const int windows = uniform(0, 4);
        for (int i = 0; i < windows; ++i) {
            spec.windows.push_back(windowSpec());
        }
        spec.activate = chance(0.6);
        return spec;
    }

    std::vector<Pid> runningPids() {
        std::vector<Pid> pids;
        for (const auto& app : desktop.applications()) {
            pids.push_back(app.pid());
        }
        return pids;
    }
    std::vector<WindowNumber> windowNumbers() {
        std::vector<WindowNumber> numbers;
        for (const auto& window : desktop.windows()) {
            numbers.push_back(window.number);
        }
        return numbers;
    }

    // Records the action before it is carried out, so the history of a failed run includes the
    // step that broke it. The same text goes into the log, where it separates the tracker's own
    // lines.
    void note(const std::string& action) {
        actions.push_back(action);
        tracking.log->info([&] { return "step: " + action; }, "simulation");
    }

    // ---- One random step

    void step() {
        // Both lists are taken before the action is chosen, and the branches rely on them: without
        // a running application the first branch is taken, so the later ones can pick a process
        // without testing again.
        const auto pids = runningPids();
        const auto windows = windowNumbers();
        // A draw whose condition fails falls through to a later branch. Action 1 with a single
        // application opens a window through the test for 4 or less, and action 5 without windows
        // matches nothing further and lets time pass.
        const int action = uniform(0, 15);
        if (action == 0 || pids.empty()) {
            auto spec = applicationSpec();
            note("launch " + *spec.name + " with " + std::to_string(spec.windows.size()) + " windows");
            desktop.launch(spec);
        } else if (action == 1 && pids.size() > 1) {
            // This branch needs a second application, so it does not quit the last one.
            Pid pid = pick(pids);
            note("quit " + std::to_string(pid));
            desktop.quit(pid);
        } else if (action <= 4) {
            Pid pid = pick(pids);
            note("open a window in " + std::to_string(pid));
            desktop.openWindow(pid, windowSpec());
        } else if (action == 5 && !windows.empty()) {
            WindowNumber window = pick(windows);
            note("close " + std::to_string(window));
            desktop.closeWindow(window);
        } else if (action == 6 && !windows.empty()) {
            WindowNumber window = pick(windows);
            note("retitle " + std::to_string(window));
            desktop.retitleWindow(window, title());
        } else if (action == 7 && !windows.empty()) {
            WindowNumber window = pick(windows);
            note("focus " + std::to_string(window));
            desktop.focusWindow(window);
        } else if (action == 8) {
            Pid pid = pick(pids);
            note("activate " + std::to_string(pid));
            desktop.activate(pid);
        } else if (action == 9 && !windows.empty()) {
            WindowNumber window = pick(windows);
            note("move " + std::to_string(window) + " to another space");
            desktop.moveWindowToSpace(window, pick(desktop.spaces()));
        } else if (action == 10) {
            note("switch space");
            desktop.switchToSpace(pick(desktop.spaces()));
        } else if (action == 11) {
            const int count = uniform(1, 30);
            note("fail the next " + std::to_string(count) + " accessibility calls");
            // Faults may outlast the step that injects them; settleEverything clears them before
            // the final comparison.
            desktop.failNextAccessibilityCalls(count,
                                               chance(0.5) ? ax::Error::cannotComplete : ax::Error::failure);
        } else if (action == 12) {
            note("fail observer registrations");
            desktop.failNotificationRegistration(uniform(1, 20));
            if (chance(0.3)) {
                desktop.failObserverCreation(1);
            }
        } else if (action == 13) {
            // An application that quits while the tracker is still reading it.
            auto spec = applicationSpec();
            // The random specification may have no windows, so one is added to give the tracker
            // something to read when the application quits.
            spec.windows.push_back(windowSpec());
            note("launch " + *spec.name + " and quit it mid-read");
            Pid pid = desktop.launch(spec);
            // Settling starts the tracker's work on the new application, and the five milliseconds
            // let some of it go on, so the quit arrives in the middle and not before the launch
            // was noticed.
            settle();
            advance(0.005);
            desktop.quit(pid);
        } else if (action == 14) {
            note(desktop.isAccessibilityTrusted() ? "revoke the permission" : "grant the permission");
            // Flips the permission, so one draw takes it away and the next gives it back. A run
            // may thus spend many steps without it.
            desktop.setAccessibilityTrusted(!desktop.isAccessibilityTrusted());
        } else {
            note("let time pass");
            // Dividing by 10.0 keeps the fraction: a draw of 1 is 0.1 s and a draw of 30 is 3 s.
            advance(uniform(1, 30) / 10.0);
        }
        settle();
        // Half of the steps let up to 2.5 s pass afterwards, so timers sometimes fire between
        // actions and sometimes find several actions already done.
        if (chance(0.5)) {
            advance(uniform(0, 25) / 10.0);
        }
        // The switcher asks for pictures of the windows it shows.
        if (chance(0.3)) {
            for ([[maybe_unused]] const auto& [processRef, windowRef] :
                 tracking.lastFocusWindowDataStore->sortedWindows()) {
                const Window& window = *windowRef;
                tracking.windowImageStore->image(window);
                // The identifier stays in this set after the window closes, which lets
                // checkInvariants test that the picture went away with its window.
                imagesRequested.insert(window.windowID);
            }
        }
    }

    // ---- Expectations

    // After every step, once the queues are drained: the order and the store hold the same windows,
    // each once, and only stored windows are observed.
    void checkConsistency() {
        // Multisets keep duplicates. A window that is in the order twice gives two equal entries
        // and fails the comparison, where a plain set would merge them.
        std::multiset<std::string> stored;
        for (const Process& process : tracking.windowDataStore->processes()) {
            for (const Window& window : process.windows) {
                stored.insert(std::to_string(process.pid) + "/" + std::to_string(window.windowID));
            }
        }
        std::multiset<std::string> ordered;
        for ([[maybe_unused]] const auto& [processRef, windowRef] :
             tracking.lastFocusWindowDataStore->sortedWindows()) {
            const Window& window = *windowRef;
            ordered.insert(std::to_string(window.pid) + "/" + std::to_string(window.windowID));
        }
        std::multiset<std::string> observed;
        for (const auto& [pid, windows] : tracking.controller->observedSnapshot().windows) {
            for (WindowID window : windows) {
                observed.insert(std::to_string(pid) + "/" + std::to_string(window));
            }
        }
        EXPECT_EQ(ordered, stored) << "after: " << actions.back();
        // Equality works in both directions: an observed window that is not stored fails, and so
        // does a stored window that is not observed.
        EXPECT_EQ(observed, stored) << "after: " << actions.back();
    }

    // The tracker's acceptance rule, stated on the desktop's own data. An untitled standard window
    // passes if it has a minimize button, and a titled dialog passes if it has a close button.
    // When the tracker's rule changes, this one has to change with it.
    static bool accepted(const WindowState& window) {
        const bool standard = window.subrole && *window.subrole == "AXStandardWindow";
        return window.accessible && (standard || window.closeButton) &&
               (!window.title.empty() || window.minimizeButton);
    }

    // Brings the run to a state in which the tracker has no excuse left for differing. Faults end
    // first and the permission returns next, because the time that passes afterwards only helps if
    // the retries can succeed.
    void settleEverything() {
        desktop.clearAccessibilityFaults();
        desktop.grantAccessibility();
        settle();
        advance(3.0);   // the permission poll restarts tracking
        advance(40.0);  // registration retries end
        settle();
        // Every space is shown once, so that every window is listed at least once with nothing failing
        // (and there is at least one space change, at which even excluded applications are registered).
        const SpaceID shown = desktop.currentSpace();
        // With a single space the loop below would switch to the space already shown, and no space
        // change would happen.
        if (desktop.spaces().size() == 1) {
            desktop.addSpace();
        }
        for (SpaceID space : desktop.spaces()) {
            desktop.switchToSpace(space);
            settleFully();
        }
        // Returns to the space that was shown before, so the checks start from the view the random
        // steps left behind.
        desktop.switchToSpace(shown);
        settleFully();
    }

    // Compares the tracker with the desktop in full. The expected windows are worked out from the
    // desktop alone and then held against the store, the order, the observers and the cached
    // pictures in turn. It is only meaningful after settleEverything, since titles and windows may
    // lag behind while faults are active.
    void checkInvariants() {
        std::set<std::string> expected;
        std::set<Pid> included;
        for (const auto& app : desktop.applications()) {
            if (app.identity->bundleIdentifier != "com.apple.notificationcenterui") {
                included.insert(app.pid());
            }
        }
        for (const WindowState& window : desktop.windows()) {
            // Two conditions have to hold: the window itself is acceptable, and its application is
            // not the excluded one.
            if (accepted(window) && included.contains(window.pid)) {
                expected.insert(std::to_string(window.pid) + "/" + entry(window.number, window.title));
            }
        }

        std::set<std::string> stored;
        std::set<Pid> storedPids;
        for (const Process& process : tracking.windowDataStore->processes()) {
            storedPids.insert(process.pid);
            for (const Window& window : process.windows) {
                // insert reports false in its second member when the entry is already there, which
                // shows a duplicate that the set comparison below would hide.
                EXPECT_TRUE(
                    stored.insert(std::to_string(process.pid) + "/" + entry(window.windowID, window.title))
                        .second)
                    << "stored twice: " << window.windowID;
            }
        }
        EXPECT_EQ(stored, expected) << "the store holds exactly the accepted windows with their titles";
        const auto running = runningPids();
        // All running processes are expected here, the excluded application included; only its
        // windows are left out of the store.
        EXPECT_EQ(storedPids, std::set<Pid>(running.begin(), running.end()));

        std::set<std::string> ordered;
        for (const auto& [processRef, windowRef] : tracking.lastFocusWindowDataStore->sortedWindows()) {
            const Process& process = *processRef;
            const Window& window = *windowRef;
            // The order pairs a process with a window, and the two must belong together; a
            // mismatched pair could otherwise go unnoticed.
            EXPECT_EQ(process.pid, window.pid);
            EXPECT_TRUE(
                ordered.insert(std::to_string(window.pid) + "/" + entry(window.windowID, window.title))
                    .second)
                << "in the order twice: " << window.windowID;
        }
        EXPECT_EQ(ordered, expected) << "the recency order holds each stored window once";

        auto snapshot = tracking.controller->observedSnapshot();
        std::set<std::string> observed;
        for (const auto& [pid, windows] : snapshot.windows) {
            for (WindowID window : windows) {
                observed.insert(std::to_string(pid) + "/" + std::to_string(window));
            }
        }
        std::set<std::string> storedKeys;
        for (const Process& process : tracking.windowDataStore->processes()) {
            for (const Window& window : process.windows) {
                storedKeys.insert(std::to_string(process.pid) + "/" + std::to_string(window.windowID));
            }
        }
        EXPECT_EQ(observed, storedKeys) << "observers exactly for the stored windows";
        EXPECT_EQ(std::set<Pid>(snapshot.processes.begin(), snapshot.processes.end()), storedPids);

        std::set<WindowID> storedIDs;
        for (const Process& process : tracking.windowDataStore->processes()) {
            for (const Window& window : process.windows) {
                storedIDs.insert(window.windowID);
            }
        }
        for (WindowID window : imagesRequested) {
            // Tests both directions for each window a picture was asked for: present while the
            // window is stored, absent once it is not.
            EXPECT_EQ(tracking.windowImageStore->hasImage(window), storedIDs.contains(window))
                << "a picture stream is cached exactly while its window is stored: " << window;
        }
        // An upper bound that reveals observers left behind by closed windows and ended processes.
        // With 3 processes and 5 windows, at most 16 may be alive.
        EXPECT_LE(desktop.liveObserverCount(), 2 * (storedPids.size() + storedKeys.size()));
    }

    // Clicks up to three stored windows of different applications one after the other, each of an
    // application that is not active: after each click the clicked window comes first. (Clicks between
    // applications reach the order through the activation; focus changes inside one application need
    // its accessibility observer, which an injected fault may have kept from ever registering. Other
    // focus changes the desktop reports on the way, when a click shows another space, may reorder the
    // windows behind it.)
    void checkFocusHistory() {
        std::map<Pid, WindowNumber> byApplication;
        for ([[maybe_unused]] const auto& [processRef, windowRef] :
             tracking.lastFocusWindowDataStore->sortedWindows()) {
            const Window& window = *windowRef;
            auto state = desktop.window(window.windowID);
            if (state && !state->minimized) {
                // emplace keeps the first entry for a process, so each application is represented
                // by whichever of its windows comes earliest in the order and is not minimized.
                byApplication.emplace(window.pid, window.windowID);
            }
        }
        std::vector<WindowNumber> candidates;
        for (const auto& [pid, window] : byApplication) {
            // The frontmost application is left out, because clicking its window would not
            // activate anything.
            if (pid != desktop.frontmostPid()) {
                candidates.push_back(window);
            }
        }
        // The map yields its windows by ascending process identifier, so the shuffle starts from a
        // defined order and repeats for the same seed.
        std::shuffle(candidates.begin(), candidates.end(), random);
        // Keeps three windows at most; with fewer candidates the size stays as it is, and with
        // none the loop does not run.
        candidates.resize(std::min<std::size_t>(candidates.size(), 3));
        for (WindowNumber window : candidates) {
            desktop.focusWindow(window);
            settleFully();
            auto sorted = tracking.lastFocusWindowDataStore->sortedWindows();
            // front() on an empty list would be undefined, so the method stops here if the order
            // is empty.
            ASSERT_FALSE(sorted.empty());
            EXPECT_EQ(sorted.front().second->windowID, window) << "the clicked window first";
        }
    }

    // The numbers from mt19937 are fixed by the standard, but the distributions and std::shuffle
    // are not, so a seed may play out differently with another standard library.
    std::mt19937 random;
    int nextApplication = 1;
    // Every action so far, oldest first. Failure messages read the last entry, so a step has to be
    // noted before checkConsistency is called.
    std::vector<std::string> actions;
    std::set<WindowID> imagesRequested;
};

TEST_P(WindowTrackingSimulation, TrackerAgreesWithTheDesktopAfterRandomEventsAndFaults) {
    SCOPED_TRACE("seed " + std::to_string(GetParam()) + " (VELMAR_SIM_SEEDS=" + std::to_string(GetParam()) +
                 ")");
    // The count is drawn once, when the loop starts; a draw of 0 leaves the desktop with the
    // spaces it has.
    for (int i = uniform(0, 2); i > 0; --i) {
        desktop.addSpace();
    }
    for (int i = uniform(1, 4); i > 0; --i) {
        // These applications run before tracking starts, so the tracker has to find them by itself
        // and not through launch events.
        desktop.launch(applicationSpec());
    }
    settle();
    startTracking();

    const int steps = uniform(30, 60);
    // The run stops at the first failing step, which keeps the history short and ends it with the
    // action that mattered.
    for (int i = 0; i < steps && !HasFailure(); ++i) {
        step();
        checkConsistency();
    }
    settleEverything();
    checkInvariants();
    checkFocusHistory();

    if (HasFailure() && std::getenv("VELMAR_SIM_DEBUG")) {
        for (const auto& entry : tracking.log->entries()) {
            // Long messages, such as attribute lists, are cut to 300 bytes to keep the output
            // readable.
            std::fprintf(stderr, "%s: %s\n", entry.function.c_str(), entry.message.substr(0, 300).c_str());
        }
    }
    if (HasFailure()) {
        std::string history;
        for (const auto& action : actions) {
            history += "  " + action + "\n";
        }
        // Reported last, so that one failure message carries the seed and the whole sequence of
        // actions leading to it.
        ADD_FAILURE() << "seed " << GetParam() << " ran:\n" << history;
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds,
                         WindowTrackingSimulation,
                         ::testing::ValuesIn(simulationSeeds()),
                         [](const ::testing::TestParamInfo<std::uint32_t>& info) {
                             // Test names may hold only letters, digits and underscores, and the
                             // seed in the name is what the filter selects by.
                             return "seed_" + std::to_string(info.param);
                         });

}  // namespace
}  // namespace velmar
