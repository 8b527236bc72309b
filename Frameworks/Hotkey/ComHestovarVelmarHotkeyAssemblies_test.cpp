/*
 * Starts both Hotkey assemblies on a headless desktop, taps keys and checks which recording action
 * each press reaches. Each test builds a root container with launch() and, where keys matter, runs
 * the start-up sequence in startAsTheProgramDoes(). User defaults live in a temporary folder owned
 * by the fixture, so a test can launch twice and see what the first run left. Actions arrive
 * through a channel and not inside the key event, so results are read after settle().
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "Frameworks/Hotkey/ComHestovarVelmarHotkeyClientAssembly.h"
#include "Frameworks/Hotkey/ComHestovarVelmarHotkeyServerAssembly.h"
#include "Frameworks/Hotkey/EventTap/EventTapHandler.h"
#include "Frameworks/Hotkey/EventTap/EventTapInstaller.h"
#include "Frameworks/Hotkey/Model/ChildHotkeyName.h"
#include "Frameworks/Hotkey/Model/HotkeyActionName.h"
#include "Frameworks/Hotkey/Registry/RegistersHotkeyActions.h"
#include "Frameworks/Hotkey/Registry/StoredHotkeyRegistry.h"
#include "Frameworks/Hotkey/Start/AllEventsDispatcher.h"
#include "Frameworks/Hotkey/Start/EventClientReceiverStarter.h"
#include "Frameworks/Hotkey/Start/EventReceiverStarter.h"
#include "Frameworks/Hotkey/Start/HotkeyStartRecordListener.h"
#include "Frameworks/Hotkey/Store/DispatchesHotkeyEnabledSnapshotEvents.h"
#include "Frameworks/Hotkey/Store/HotkeyEnabledSnapshotDispatcher.h"
#include "Frameworks/Hotkey/Store/HotkeyStore.h"
#include "Frameworks/Hotkey/Store/HotkeyStoreV2NeedsCreating.h"
#include "Frameworks/Hotkey/Store/RegisterHotkeysFromStore.h"
#include "Frameworks/Hotkey/Store/SetsHotkeyDefaultsRegistered.h"
#include "Frameworks/Hotkey/Store/ShouldRegisterHotkeyDefaultsPredicate.h"
#include "Frameworks/Hotkey/Store/UserDefaultsHotkeyStore.h"
#include "Frameworks/Hotkey/Testing/DefaultCycleBinding.h"
#include "Frameworks/Hotkey/Testing/ModifierFlags.h"
#include "Frameworks/Hotkey/Testing/RecordingHotkeyActionFactory.h"
#include "Frameworks/Hotkey/Text/KeyCodeStringMapper.h"
#include "Platform/Events/KeyCodes.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Platform/Headless/HeadlessTestFixture.h"
#include "Support/Base/Testing/TemporaryFolder.h"
#include "Support/DI/Assembler.h"
#include "Support/Logging/Testing/RecordingLogger.h"

namespace hotkey {
namespace {

using ::testing::ElementsAre;
namespace keys = platform::events::keys;

using testing::kCommand;
using testing::kShift;

// The program's root assembly, as far as the framework needs it: the logger.
class ProgramAssembly final : public di::Assembly {
public:
    explicit ProgramAssembly(std::shared_ptr<logging::RecordingLogger> log) : log_(std::move(log)) {}
    void assemble(di::Container& container) override {
        // The factory captures the shared pointer, so the framework writes into the same recorder
        // that the test inspects.
        container.registerService<logging::Logger>([log = log_](di::Resolver&) { return log; });
    }

private:
    std::shared_ptr<logging::RecordingLogger> log_;
};

class HotkeyAssembliesTest : public platform::headless::HeadlessDesktopTest {
protected:
    HotkeyAssembliesTest() {
        // Members are constructed before this body runs, so the folder already exists. The switch
        // comes before launch(), which keeps the framework off the real user defaults.
        platform::UserDefaults::resetStandardForTesting(folder.path());
        launchApp("TextEdit", {"Untitled"});
    }
    // Runs before the members are destroyed, so the defaults let go of the folder while it still
    // exists.
    ~HotkeyAssembliesTest() override { platform::UserDefaults::resetStandardForTesting(std::nullopt); }

    // Each call builds a fresh container with new services, which stands for a new process. The
    // logger assembly comes first, then the server, then the client, whose services resolve those
    // of the server.
    std::unique_ptr<di::Assembler> launch() {
        return std::make_unique<di::Assembler>(std::vector<std::shared_ptr<di::Assembly>>{
            std::make_shared<ProgramAssembly>(log), std::make_shared<ComHestovarVelmarHotkeyServerAssembly>(),
            std::make_shared<ComHestovarVelmarHotkeyClientAssembly>()});
    }

    // What the program does with the framework at start-up and when tracking starts.
    void startAsTheProgramDoes(di::Resolver& root) {
        // EventTapHandler passes keys on untouched while the channel's server is not receiving, so
        // the start-up services run before any test taps a key.
        root.resolve<HotkeyStartRecordListener>()->start();
        root.resolve<EventReceiverStarter>()->start();
        root.resolve<EventClientReceiverStarter>()->start();
        root.resolve<AllEventsDispatcher>()->dispatchAll();

        root.resolve<EventTapInstaller>()->install();
        auto registry = root.resolve<StoredHotkeyRegistry>();
        // The factories are registered before registerStoredHotkeys() is called below, so the
        // names in the store already have something to make their actions.
        registry->registerActionFactory(panel, rawValue(HotkeyActionName::switcherPanel));
        registry->registerActionFactory(cycle, rawValue(HotkeyActionName::switcherCycle));
        // Shares the parent name with the cycle factory and differs only by the child name, so the
        // two directions can be told apart by the factory that recorded the press.
        registry->registerActionFactory(reverse, rawValue(HotkeyActionName::switcherCycle),
                                        rawValue(ChildHotkeyName::previousCycle));
        registry->registerActionFactory(recorder, rawValue(HotkeyActionName::oneShortcutRecorder));
        auto setsRegistered = root.resolve<SetsHotkeyDefaultsRegistered>();
        auto registers = root.resolve<RegisterHotkeysFromStore>();
        auto snapshot = root.resolve<DispatchesHotkeyEnabledSnapshotEvents>();
        // True on a first launch only. This branch binds the default and registers, then falls
        // through to the common steps, so a first launch registers twice and sends two snapshots.
        if (root.resolve<HotkeyStoreV2NeedsCreating>()->needsCreating()) {
            testing::bindDefaultCycleHotkey(*root.resolve<HotkeyStore>());
            setsRegistered->setHotkeyDefaultsRegistered();
            registers->registerStoredHotkeys();
            snapshot->dispatchHotkeyEnabledSnapshot();
        }
        // Runs on every launch. On a later launch this is the only registration, and it works from
        // what the store holds.
        setsRegistered->setHotkeyDefaultsRegistered();
        registers->registerStoredHotkeys();
        snapshot->dispatchHotkeyEnabledSnapshotEvents();
    }

    base::testing::TemporaryFolder folder;
    std::shared_ptr<logging::RecordingLogger> log = std::make_shared<logging::RecordingLogger>();
    // The factories belong to the fixture and not to the container, so they outlive a root
    // container and serve both launches of a two-launch test.
    std::shared_ptr<RecordingHotkeyActionFactory> panel = std::make_shared<RecordingHotkeyActionFactory>();
    std::shared_ptr<RecordingHotkeyActionFactory> cycle = std::make_shared<RecordingHotkeyActionFactory>();
    std::shared_ptr<RecordingHotkeyActionFactory> reverse = std::make_shared<RecordingHotkeyActionFactory>();
    std::shared_ptr<RecordingHotkeyActionFactory> recorder = std::make_shared<RecordingHotkeyActionFactory>();
};

// Resolves the service twice from the root and once from a child container and expects one object.
// A service without container scope would give a new object and fail; the type name in the message
// tells which one.
template <class Service>
void expectOneSharedInstance(di::Assembler& root) {
    auto child = di::Container::create(root.container());
    auto first = root.resolver().resolve<Service>();
    EXPECT_NE(first, nullptr) << typeid(Service).name();
    EXPECT_EQ(root.resolver().resolve<Service>(), first) << typeid(Service).name();
    EXPECT_EQ(child->resolve<Service>(), first) << typeid(Service).name();
}

TEST_F(HotkeyAssembliesTest, RegisterEveryServiceTheProgramResolvesOncePerRootContainer) {
    auto root = launch();
    expectOneSharedInstance<HotkeyStore>(*root);
    expectOneSharedInstance<EventTapHandler>(*root);
    expectOneSharedInstance<KeyCodeStringMapper>(*root);
    expectOneSharedInstance<StoredHotkeyRegistry>(*root);
    expectOneSharedInstance<RegisterHotkeysFromStore>(*root);
    expectOneSharedInstance<DispatchesHotkeyEnabledSnapshotEvents>(*root);
    expectOneSharedInstance<ShouldRegisterHotkeyDefaultsPredicate>(*root);
    expectOneSharedInstance<SetsHotkeyDefaultsRegistered>(*root);
    expectOneSharedInstance<HotkeyStoreV2NeedsCreating>(*root);
    expectOneSharedInstance<HotkeyStartRecordListener>(*root);
    expectOneSharedInstance<EventReceiverStarter>(*root);
    expectOneSharedInstance<EventClientReceiverStarter>(*root);
    expectOneSharedInstance<AllEventsDispatcher>(*root);
    expectOneSharedInstance<EventTapInstaller>(*root);
    // Checked through the interface: window shortcuts registered here must land in the registry
    // where the event tap looks them up.
    expectOneSharedInstance<RegistersHotkeyActions>(*root);
}

TEST_F(HotkeyAssembliesTest, TheDefaultCycleHotkeyAndItsReverseChildReachTheirActionsFromTheFirstStart) {
    auto root = launch();
    std::vector<HotkeyEnabledSnapshot> snapshots;
    // Subscribed before start-up, so that both snapshots of the first launch are seen.
    auto subscription = root->resolver().resolve<HotkeyEnabledSnapshotDispatcher>()->snapshots().subscribe(
        [&](const HotkeyEnabledSnapshot& snapshot) { snapshots.push_back(snapshot); });

    startAsTheProgramDoes(root->resolver());
    // Command stays down across both taps: the first press is Command+Tab, the second
    // Command+Shift+Tab.
    desktop.pressModifiers(kCommand);
    desktop.tapKey(keys::tab);
    desktop.tapKey(keys::tab, kShift);
    desktop.releaseModifiers(kCommand);
    settle();

    ASSERT_NE(cycle->lastAction(), nullptr);
    ASSERT_NE(reverse->lastAction(), nullptr);
    ASSERT_EQ(cycle->lastAction()->count(), 1u);
    ASSERT_EQ(reverse->lastAction()->count(), 1u);
    EXPECT_EQ(cycle->lastAction()->calls()[0].flags, kCommand);
    EXPECT_EQ(cycle->lastAction()->calls()[0].keycode, 48);
    EXPECT_EQ(reverse->lastAction()->calls()[0].flags, kCommand | kShift);
    // Counts presses over the whole factory, not just its last action. Start-up registered the
    // hotkeys twice, so a sum of 2 shows that no press also reached an action left from the first
    // registration.
    EXPECT_EQ(cycle->pressCount() + reverse->pressCount(), 2u);
    // These two factories are registered, but no stored hotkey carries their names, so they are
    // never asked for an action.
    EXPECT_TRUE(panel->models().empty());
    EXPECT_TRUE(recorder->models().empty());

    // Each entry is parent name, child name and enabled state. The same snapshot is expected
    // twice: once from the first-launch branch and once from the common steps.
    const HotkeyEnabledSnapshot expected{
        {{"nextCycle", std::nullopt, true}, {"nextCycle", "previousCycle", true}}};
    EXPECT_THAT(snapshots, ElementsAre(expected, expected));
    EXPECT_TRUE(log->contains(logging::Level::info,
                              "Hotkey enabled snapshot. nextCycle=true nextCycle.previousCycle=true"));
    EXPECT_FALSE(
        root->resolver().resolve<ShouldRegisterHotkeyDefaultsPredicate>()->shouldRegisterHotkeyDefaults());
    // The subscriber writes into the local vector, which is destroyed before root, so the
    // subscription ends first.
    subscription.dispose();
}

TEST_F(HotkeyAssembliesTest, TheNextLaunchBindsWhatTheUserLeft) {
    {
        // The inner scope destroys the first container before the second launch, so nothing held
        // in its services can carry over.
        auto root = launch();
        startAsTheProgramDoes(root->resolver());
        root->resolver().resolve<HotkeyStore>()->setHotkey("nextCycle", std::nullopt,
                                                           HotkeyModel(kCommand, keys::grave));
    }
    desktop.reset();
    launchApp("TextEdit", {"Untitled"});
    // The same folder again: the second launch has only the stored defaults to learn the changed
    // hotkey from.
    platform::UserDefaults::resetStandardForTesting(folder.path());

    auto root = launch();
    EXPECT_FALSE(root->resolver().resolve<HotkeyStoreV2NeedsCreating>()->needsCreating());
    startAsTheProgramDoes(root->resolver());
    // Tab is the old default and must do nothing now. If it were still bound the count below would
    // be 2, not 1.
    desktop.tapKey(keys::tab, kCommand);
    desktop.tapKey(keys::grave, kCommand);
    settle();

    ASSERT_NE(cycle->lastAction(), nullptr);
    ASSERT_EQ(cycle->lastAction()->count(), 1u);
    EXPECT_EQ(cycle->lastAction()->calls()[0].keycode, keys::grave);
}

TEST_F(HotkeyAssembliesTest, ADamagedStoreDoesNotStopTheProcessAndTheDefaultsWork) {
    // Put in place before launch(), so the store meets the unreadable text on its first read.
    platform::UserDefaults::standard().set(UserDefaultsHotkeyStore::storeKey, "{ not a hotkey store");

    auto root = launch();
    startAsTheProgramDoes(root->resolver());
    desktop.tapKey(keys::tab, kCommand);
    settle();

    ASSERT_NE(cycle->lastAction(), nullptr);
    EXPECT_EQ(cycle->lastAction()->count(), 1u);
    // The default hotkey works in this run, yet the stored text stays exactly as it was and is not
    // overwritten.
    EXPECT_EQ(platform::UserDefaults::standard().stringForKey(UserDefaultsHotkeyStore::storeKey),
              "{ not a hotkey store");
    // One error for the whole start-up, although several services use the store.
    EXPECT_EQ(log->count(logging::Level::error), 1u);
}

TEST_F(HotkeyAssembliesTest, PerWindowShortcutsGoThroughTheSameTap) {
    auto root = launch();
    startAsTheProgramDoes(root->resolver());
    auto shortcut = std::make_shared<RecordingHotkeyAction>();
    auto registers = root->resolver().resolve<RegistersHotkeyActions>();

    // Bound directly to a combination, without the store or an action factory. The press before
    // unregister() counts and the one after it does not, so the total is 1.
    registers->registerAction(shortcut, HotkeyModel(kCommand | kShift, keys::k));
    desktop.tapKey(keys::k, kCommand | kShift);
    registers->unregister(HotkeyModel(kCommand | kShift, keys::k));
    desktop.tapKey(keys::k, kCommand | kShift);
    settle();

    EXPECT_EQ(shortcut->count(), 1u);
}

}  // namespace
}  // namespace hotkey
