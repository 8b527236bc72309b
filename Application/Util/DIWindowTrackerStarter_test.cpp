// Starting window tracking: the container built once, a restart after the permission came back
// leaving one of each subscription, tap and binding, the logged configuration failure, and the
// follow-ups of the onboarding.

#include "Application/Util/DIWindowTrackerStarter.h"

#include <gtest/gtest.h>

#include <ostream>

#include <algorithm>

#include "Application/Model/WindowDataStoreController.h"
#include "Application/PostOnboarding/DIPostOnboardingOpener.h"
#include "Application/Switcher/Hotkey/Cycle/CycleHotkeyActionFactory.h"
#include "Application/Switcher/Hotkey/ShowSwitcher/ShowSwitcherHotkeyActionFactory.h"
#include "Application/Switcher/MixedList/DI/ShowMixedListSwitcherAction.h"
#include "Application/Switcher/MixedList/View/Image/FixedSizeNSImageStore.h"
#include "Application/Switcher/MixedList/View/Immersive/ImmersiveViewController.h"
#include "Application/Switcher/MixedList/View/MixedListWindowController.h"
#include "Application/Testing/ShellTest.h"
#include "Application/Tutorial/DITutorialStarter.h"
#include "Application/Tutorial/DecidesTutorial.h"
#include "Application/Util/AccessibilityAPIDisabledListener.h"
#include "Application/Util/WindowTrackerStarterPostAction.h"
#include "Frameworks/Hotkey/Registry/HotkeyActionRegistry.h"
#include "Frameworks/Hotkey/Store/RegisterHotkeysFromStore.h"
#include "Platform/Events/Event.h"
#include "Platform/Workspace/NotificationCenter.h"
#include "Platform/Workspace/Workspace.h"
#include "Support/Base/Testing/TemporaryFolder.h"
#include "Support/DI/Container.h"
#include "Support/Rx/Error.h"

namespace velmar {
namespace {

// Composes the application as on a later launch and gives the tests its root container and the
// concrete starter. Composing and launching are separate steps, so a test can change services or
// the permission in between.
class DIWindowTrackerStarterTest : public testing::ShellTest {
protected:
    void composeLaterLaunch() {
        // Written before compose(), so that the flag is in place for whatever is composed.
        platform::UserDefaults::standard().set("NotFirstLaunch", platform::Value(true));
        compose();
        root = delegate->assembler().container();
        // The tests need assembler() and isAssembled() of the concrete class. The cast gives null
        // if the root container registers another starter.
        starter = std::dynamic_pointer_cast<DIWindowTrackerStarter>(root->resolve<WindowTrackerStarter>());
    }

    // What a restart could double, compared as a whole through the defaulted operator==.
    struct Counts {
        std::size_t eventTaps;
        std::size_t storedBindings;
        std::size_t accessibilityObservers;
        std::size_t workspaceObservers;
        bool operator==(const Counts&) const = default;
    };
    // Reads live totals and not differences. It calls assembler(), which builds the container if
    // there is none yet, so it is no neutral probe before the first start.
    Counts counts() {
        auto tracker = starter->assembler().container();
        return Counts{desktop.liveEventTapCount(),
                      root->resolve<hotkey::HotkeyActionRegistry>()->storedBindingCount(),
                      desktop.liveObserverCount(), platform::workspace::notificationCenter().observerCount()};
    }

    std::shared_ptr<di::Container> root;
    std::shared_ptr<DIWindowTrackerStarter> starter;
};

TEST_F(DIWindowTrackerStarterTest, ALossAndReturnOfThePermissionLeavesOneOfEverything) {
    composeLaterLaunch();
    launch();
    auto tracker = starter->assembler().container();
    // How many bindings and observers there are depends on the setup, so the state after the first
    // start serves as the measure for the restart. Only the event tap has a fixed number, 1.
    const auto afterFirstStart = counts();
    EXPECT_EQ(afterFirstStart.eventTaps, 1u);
    // The three checks against 0 keep the later comparison from passing because nothing was ever
    // registered.
    EXPECT_GT(afterFirstStart.storedBindings, 0u);
    EXPECT_GT(afterFirstStart.accessibilityObservers, 0u);
    EXPECT_GT(afterFirstStart.workspaceObservers, 0u);

    desktop.revokeAccessibility();
    // The loss is reported by hand, so the test does not depend on some accessibility read failing
    // first. The permission is already gone at this point, and the poll has nothing to find until
    // it is granted again.
    tracker->resolve<AccessibilityAPIDisabledListener>()->handleAPIDisabled();
    settle();
    desktop.grantAccessibility();
    settleFully();
    auto names = target->analytics->names();
    // The listener sends this event after it has called start() on the tracker. Without this
    // check, a restart that never happened would leave the counts equal and the test would pass.
    ASSERT_EQ(std::count(names.begin(), names.end(), "accessibility_api_enabled"), 1)
        << "tracking was not restarted";

    EXPECT_EQ(starter->assembler().container(), tracker) << "a restart builds no second container";
    EXPECT_EQ(counts(), afterFirstStart);
}

// Follows one switcher from the start of tracking to the first key press: it is prepared with
// icons before a key is pressed, takes in an application launched later, and then opens.
TEST_F(DIWindowTrackerStarterTest,
       TheHotkeysSwitcherIsMadeAsTrackingStartsWithTheRunningApplicationsIconsRendered) {
    platform::headless::ApplicationSpec mail;
    mail.name = "Mail";
    mail.icon = platform::Bitmap(48, 48, 0xFF3366CCu);
    // Launched before the application under test, so that Mail is already running when tracking
    // starts. Notes, further down, covers the other order.
    const Pid mailPid = desktop.launch(mail);
    composeLaterLaunch();
    launch();
    auto tracker = starter->assembler().container();
    auto action = std::dynamic_pointer_cast<ShowMixedListSwitcherAction>(
        tracker->resolve<CycleHotkeyActionFactory>()->showWindowSwitcherAction);
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(tracker->resolve<ShowSwitcherHotkeyActionFactory>()->showWindowSwitcherAction, action)
        << "the panel and the cycle share one switcher";
    // The switcher's own assembler appears only with a press, while the preloaded one used below
    // can already be resolved.
    EXPECT_EQ(action->immersiveSwitcherAssembler(), nullptr) << "nothing was pressed";

    auto& preloaded = action->immersivePreloadedAssembler().resolver();
    auto window = preloaded.resolve<MixedListWindowController>()->window();
    ASSERT_NE(window, nullptr);
    auto icons =
        std::dynamic_pointer_cast<FixedSizeNSImageStore>(preloaded.resolve<ImmersiveViewController>()
                                                             ->immersiveCollectionViewDataSourceFactory()
                                                             .nsImageStore);
    ASSERT_NE(icons, nullptr);
    // Sizes are given in points, but the store is asked in pixels. At a scale of 2, for example, a
    // 32-point icon would be requested as 64 by 64.
    const double scale = window->backingScaleFactor();
    // Whether the store answers at once, with what it keeps, without running the render's queue.
    auto kept = [&](const platform::Bitmap& icon, double points) {
        bool delivered = false;
        icons->image(icon, points * scale, points * scale)
            .subscribe([&](const std::optional<platform::Bitmap>& image) { delivered = image.has_value(); });
        // Read before settle(), so it is true only if the subscription delivered within the call.
        // settle() must still run before the lambda returns, since a late delivery writes to the
        // local `delivered`. A request that misses may itself lead to a render, so only the first
        // question for an icon and size is telling.
        const bool atOnce = delivered;
        settle();
        return atOnce;
    };
    const auto running = platform::workspace::runningApplication(mailPid);
    ASSERT_TRUE(running && running->icon());
    EXPECT_TRUE(kept(*running->icon(), ImmersiveCollectionViewDataSource::windowAvatarPoints))
        << "a window row's icon is rendered before the first press";
    // Rows without a window use another size, which has to be rendered separately.
    EXPECT_TRUE(kept(*running->icon(), ImmersiveCollectionViewDataSource::otherAvatarPoints));

    platform::headless::ApplicationSpec notes;
    notes.name = "Notes";
    notes.icon = platform::Bitmap(48, 48, 0xFFCC6633u);
    const Pid notesPid = desktop.launch(notes);
    // Lets the launch be noticed and the icon rendered before the store is asked.
    settle();
    EXPECT_TRUE(kept(*platform::workspace::runningApplication(notesPid)->icon(),
                     ImmersiveCollectionViewDataSource::windowAvatarPoints))
        << "and an application's launched later";

    // Command stays down until the check is done. settleFully() then lets whatever the release
    // sets off finish before the fixture is torn down.
    desktop.pressModifiers(platform::events::maskCommand);
    desktop.tapKey(48);
    settle();
    EXPECT_NE(action->immersiveSwitcherAssembler(), nullptr) << "Command-Tab opened the prepared switcher";
    desktop.releaseModifiers(platform::events::maskCommand);
    settleFully();
}

TEST_F(DIWindowTrackerStarterTest, AFailedHotkeyConfigurationIsLogged) {
    composeLaterLaunch();
    // Registers nothing and reports one failed binding, which is enough for the configuration to
    // end in an error.
    class FailingBinder final : public hotkey::RegisterHotkeysFromStore {
    public:
        void registerStoredHotkeys() override {}
        std::vector<BindingFailure> bindingFailures() const override { return {{"nextCycle", "taken"}}; }
    };
    // Replaced in the root container between compose() and launch(): the tracker's container is a
    // child of it and resolves the service from there once tracking starts.
    root->registerService<hotkey::RegisterHotkeysFromStore>(
        [](di::Resolver&) { return std::make_shared<FailingBinder>(); });
    launch();
    auto lines = base::testing::readFile(logFile());
    // The text comes from the error handler in start(). The whole log is printed when the check
    // fails.
    EXPECT_NE(lines.find("Hotkey configuration failed"), std::string::npos) << lines;
}

TEST_F(DIWindowTrackerStarterTest, ThePostActionBeforeAnyStartBuildsTheContainerButTracksNothing) {
    composeLaterLaunch();
    desktop.setAccessibilityTrusted(false);  // the onboarding path: the delegate starts nothing
    launch();
    // Proves that the launch built no container, so the one found below is the work of the post
    // action alone.
    ASSERT_FALSE(starter->isAssembled());
    starter->start(WindowTrackerStarterPostAction::startPostOnboarding({}));
    ASSERT_TRUE(starter->isAssembled());
    // Subscriptions and the event tap come from the plain start(), which has not run; resolving
    // the controller does not start it.
    EXPECT_EQ(
        starter->assembler().resolver().resolve<WindowDataStoreController>()->pendingSubscriptionCount(), 0u);
    EXPECT_EQ(desktop.liveEventTapCount(), 0u);
    auto opener = std::dynamic_pointer_cast<DIPostOnboardingOpener>(starter->postOnboardingOpener());
    ASSERT_NE(opener, nullptr);
    EXPECT_EQ(opener->openCount(), 1);
    // The opener hangs under the tracker's container and not under the root.
    EXPECT_EQ(opener->parentContainer(), starter->assembler().container());
}

struct TutorialDecisionCase {
    std::string name;
    std::optional<std::string> decided;  // nothing: the decision fails

    // GoogleTest finds this function by argument-dependent lookup and prints the case's name
    // instead of its bytes.
    friend void PrintTo(const TutorialDecisionCase& c, std::ostream* os) { *os << c.name; }
};

class TutorialPostActionTest : public DIWindowTrackerStarterTest,
                               public ::testing::WithParamInterface<TutorialDecisionCase> {};

// Runs once for each decision. Two different names must lead to the same kind of starter, and a
// failed decision to none.
TEST_P(TutorialPostActionTest, OneTutorialStarterWhateverTheNameAndNoneWhenTheDecisionFails) {
    composeLaterLaunch();
    launch();
    // Answers with the given name, or with an error when there is none, so each case controls the
    // decision completely.
    class FixedDecision final : public DecidesTutorial {
    public:
        explicit FixedDecision(std::optional<std::string> name) : name_(std::move(name)) {}
        rx::Single<std::string> decideTutorialStarterName() override {
            if (!name_) {
                return rx::Single<std::string>::error(rx::makeError(std::runtime_error("no decision")));
            }
            return rx::Single<std::string>::just(*name_);
        }

    private:
        std::optional<std::string> name_;
    };
    auto decided = GetParam().decided;
    // Registered in the tracker's container, from which the post action resolves it, and before
    // start() asks for it.
    starter->assembler().container()->registerService<DecidesTutorial>(
        [decided](di::Resolver&) { return std::make_shared<FixedDecision>(decided); });
    platform::UserDefaults::standard().removeObjectForKey("hotkeyDefaultsRegistered");

    // The two settings differ, so a model passed on with its fields swapped would fail the
    // comparison below.
    OnboardingPreferencesModel model{.cycleEnabled = true, .searchEnabled = false};
    starter->start(WindowTrackerStarterPostAction::startTutorial(model));
    settle();
    auto tutorial = std::dynamic_pointer_cast<DITutorialStarter>(starter->tutorialStarter());
    // In the failed case no starter was stored, and casting the null pointer gives null again. The
    // checks after this block apply to the two named decisions.
    if (!decided) {
        EXPECT_EQ(tutorial, nullptr);
        return;
    }
    ASSERT_NE(tutorial, nullptr);
    EXPECT_EQ(tutorial->startCount(), 1);
    ASSERT_NE(tutorial->tutorialAssembly, nullptr);
    // The model has travelled from the post action through the subscription's closure into the
    // tutorial's assembly.
    EXPECT_EQ(tutorial->tutorialAssembly->onboardingPreferencesModel, model);
    EXPECT_EQ(tutorial->parentContainer, starter->assembler().container());
}

// The last argument names each test after its case. GoogleTest requires these names to be unique
// and, by its rules, free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(Cases,
                         TutorialPostActionTest,
                         ::testing::Values(TutorialDecisionCase{"CommandTab", "commandTabTutorialStarter"},
                                           TutorialDecisionCase{"Default", "defaultTutorialStarter"},
                                           TutorialDecisionCase{"Failed", std::nullopt}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace velmar
