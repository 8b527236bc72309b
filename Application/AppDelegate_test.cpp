// The start-up of the whole program: its fixed order, the choice between tracking and onboarding,
// the first-launch flag and the installer's flags, read from journaling doubles.

#include <gtest/gtest.h>

#include <ostream>

#include <string>
#include <vector>

#include "Application/Model/LastFocusWindowDataStore.h"
#include "Application/Testing/ShellTest.h"
#include "Application/Util/DIWindowTrackerStarter.h"
#include "Application/Util/UserDefaultsFirstLaunchTracker.h"
#include "Platform/Events/Event.h"
#include "Platform/UI/Controls/StatusBar.h"
#include "Platform/UI/Controls/StatusItem.h"

namespace velmar {
namespace {

using Journal = std::vector<std::string>;

// One row of the start-up table. The expected journal is compared entry for entry, so an extra,
// missing or misplaced step fails the case.
struct StartUpCase {
    std::string name;
    bool trusted;
    bool launchedBefore;
    std::vector<std::string> arguments;
    Journal expected;

    // GoogleTest finds this function by its name and prints a failing case as its readable name
    // instead of as raw bytes.
    friend void PrintTo(const StartUpCase& c, std::ostream* os) { *os << c.name; }
};

// The seven steps shared by the cases take indexes 0 to 6, so the first entry that depends on the
// case is at index 7.
const Journal kCommonStart = {"initiate",
                              "trackLaunch",
                              "track:application_started",
                              "startRecordListener",
                              "startEventReceiver",
                              "startEventClientReceiver",
                              "dispatchAll"};

// The constant is copied before the rest is appended, so the cases cannot affect one another.
// Three further entries give a journal of ten.
Journal startThen(Journal rest) {
    Journal journal = kCommonStart;
    journal.insert(journal.end(), rest.begin(), rest.end());
    return journal;
}

// Questions to the tracker are journaled too, so the rows also pin how the choice is evaluated.
// With permission, a first launch asks twice: once to choose and once for the event. Without
// permission, the choice is settled before the tracker is asked, so "isFirstLaunch" appears only
// after "openOnboarding". The row with both installer flags passes them in reverse order to show
// that their position has no influence on the order of the events.
std::vector<StartUpCase> startUpCases() {
    return {
        {"LaterLaunchWithPermissionStartsTracking",
         true,
         true,
         {},
         startThen({"isFirstLaunch:false", "startTracking", "statusMenu"})},
        {"FirstLaunchWithPermissionOpensOnboarding",
         true,
         false,
         {},
         startThen({"isFirstLaunch:true", "openOnboarding", "isFirstLaunch:true", "track:onboarding_started",
                    "statusMenu"})},
        {"LaterLaunchWithoutPermissionOpensOnboarding",
         false,
         true,
         {},
         startThen({"openOnboarding", "isFirstLaunch:false", "track:onboarding_started", "statusMenu"})},
        {"StartAtLoginFlagAloneTurnsItOnAndSendsNothing",
         true,
         true,
         {"-enableStartAtLogin"},
         startThen({"isFirstLaunch:false", "startTracking", "statusMenu", "setStartAtLogin:true"})},
        {"BothInstallerFlagsSendBothEventsInOrder",
         true,
         true,
         {"-postInstall", "-enableStartAtLogin"},
         startThen({"isFirstLaunch:false", "startTracking", "statusMenu", "setStartAtLogin:true",
                    "track:install_choice_start_at_login", "track:install_choice_install"})},
        {"PostInstallAloneHasNoEffect",
         true,
         true,
         {"-postInstall"},
         startThen({"isFirstLaunch:false", "startTracking", "statusMenu"})},
        {"FlagsInAnotherCaseOrWithValuesAreNotRecognised",
         true,
         true,
         {"-enablestartatlogin", "-enableStartAtLogin=YES", "--enableStartAtLogin"},
         startThen({"isFirstLaunch:false", "startTracking", "statusMenu"})},
    };
}

class StartUpOrderTest : public testing::ShellTest, public ::testing::WithParamInterface<StartUpCase> {};

TEST_P(StartUpOrderTest, RunsItsStepsInTheFixedOrder) {
    const auto& c = GetParam();
    // Permission, the stored flag and the arguments are all put in place before the launch,
    // because the start-up reads them while it runs.
    desktop.setAccessibilityTrusted(c.trusted);
    if (c.launchedBefore) {
        platform::UserDefaults::standard().set("NotFirstLaunch", platform::Value(true));
    }
    // The executable's path comes first, as in a real argument list, and the flags of the case
    // follow it.
    std::vector<std::string> arguments{"/Applications/Velmar.app/Contents/MacOS/Velmar"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    platform::ui::ProcessInfo::setArguments(arguments);
    compose({.withFeedbackDisplayer = true, .replaceStartUpServices = true});
    launch();
    EXPECT_EQ(target->journal->entries, c.expected);
    // The flag is recorded on every launch, before any window opens.
    EXPECT_TRUE(platform::UserDefaults::standard().boolForKey("NotFirstLaunch"));
}

// The case names become part of the test names, so they must be unique, not empty and made of
// letters and digits only.
INSTANTIATE_TEST_SUITE_P(Cases,
                         StartUpOrderTest,
                         ::testing::ValuesIn(startUpCases()),
                         [](const ::testing::TestParamInfo<StartUpCase>& info) { return info.param.name; });

class AppDelegateTest : public testing::ShellTest {};

TEST_F(AppDelegateTest, TheStatusItemHoldsTheMenuWithHighlightAndVariableLength) {
    // The stored flag makes this a later launch, so it does not go to onboarding on account of
    // being the first.
    platform::UserDefaults::standard().set("NotFirstLaunch", platform::Value(true));
    compose();
    launch();
    auto item = delegate->statusItem();
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->length(), platform::ui::variableStatusItemLength);
    EXPECT_TRUE(item->highlightMode());
    EXPECT_NE(item->menu(), nullptr);
    EXPECT_EQ(platform::ui::StatusBar::system()->items().size(), 1u);
}

TEST_F(AppDelegateTest, ALaunchQuitDuringOnboardingStillCountsAsTheFirst) {
    compose({.replaceStartUpServices = true});
    launch();
    // Index 8 follows from a first launch with permission: 0 to 6 are the common steps, 7 is the
    // tracker's answer and 8 the window. Without permission the window would be at 7. Using at()
    // makes a journal that is too short throw instead of reading past its end.
    EXPECT_EQ(target->journal->entries.at(8), "openOnboarding");
    // The next launch: the flag was stored although the onboarding never finished.
    UserDefaultsFirstLaunchTracker next;
    next.trackLaunch();
    EXPECT_FALSE(next.isFirstLaunch());
}

TEST_F(AppDelegateTest, TheLaunchedProgramSwitchesWindowsWithTheDefaultCycleHotkey) {
    platform::UserDefaults::standard().set("NotFirstLaunch", platform::Value(true));
    compose();
    launch();
    // The cast to the concrete starter gives access to the assembler it holds, and the window
    // store is resolved from there rather than from the root.
    auto starter = std::dynamic_pointer_cast<DIWindowTrackerStarter>(
        delegate->assembler().resolver().resolve<WindowTrackerStarter>());
    auto store = starter->assembler().resolver().resolve<LastFocusWindowDataStore>();
    // The store is read anew on each call and the titles are copied, so an order taken earlier
    // stays as it was when the windows change.
    auto order = [&] {
        std::vector<std::string> titles;
        for (const auto& [process, window] : store->sortedWindows()) {
            titles.push_back(window->title);
        }
        return titles;
    };
    const auto before = order();
    // Stopping here on a wrong count keeps the later use of before[1] within bounds.
    ASSERT_EQ(before.size(), 3u);
    constexpr platform::events::KeyCode kTab = 48;
    // Command stays down while Tab is pressed and released, and is let go last. The test settles
    // after each stage so that the strokes are handled one after another.
    desktop.pressModifiers(platform::events::maskCommand);
    settle();
    desktop.pressKey(kTab);
    desktop.releaseKey(kTab);
    settle();
    desktop.releaseModifiers(platform::events::maskCommand);
    settleFully();
    // One press of Tab moves one place: from the order A, B, C the window B must come to the
    // front.
    EXPECT_EQ(order().front(), before[1]);
}

TEST(FirstLaunchTrackerTest, TheAnswerIsReadBeforeTheFlagIsSetAndThenKept) {
    // The standard defaults are shared by the whole process, so they are reset here and again at
    // the end to keep the flag from passing between tests.
    platform::UserDefaults::resetStandardForTesting(std::nullopt);
    UserDefaultsFirstLaunchTracker first;
    first.trackLaunch();
    EXPECT_TRUE(first.isFirstLaunch());
    // Asking again shows that the answer holds although the flag has been stored by now.
    EXPECT_TRUE(first.isFirstLaunch());
    // A second object stands for the next launch, since the first one keeps its answer.
    UserDefaultsFirstLaunchTracker second;
    EXPECT_FALSE(second.isFirstLaunch());  // asked before tracking: reads the flag
    second.trackLaunch();
    EXPECT_FALSE(second.isFirstLaunch());
    platform::UserDefaults::resetStandardForTesting(std::nullopt);
}

}  // namespace
}  // namespace velmar
