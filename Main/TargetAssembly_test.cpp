// The executable's registrations, resolved through the root container that the delegate builds
// exactly as the executable has it built: which instances are shared, what the composites hold, and
// the distribution channel every tracker and initiator gets.

#include <gtest/gtest.h>

#include "AnalyticsAdapter/WendrelAnalyticsEventTracker.h"
#include "AnalyticsAdapter/WendrelInitiator.h"
#include "Application/Testing/ShellTest.h"
#include "Application/Util/ChecksForUpdates.h"
#include "Application/Util/FeedbackDisplayer.h"
#include "Application/Util/Initiator.h"
#include "Frameworks/Analytics/CompositeAnalyticsEventTracker.h"
#include "Frameworks/Analytics/CompositeErrorEventTracker.h"
#include "Frameworks/Lorvex/LorvexAnalyticsEventTracker.h"
#include "Frameworks/Lorvex/LorvexErrorEventTracker.h"
#include "Frameworks/Lorvex/LorvexInitiator.h"
#include "Frameworks/UpdateKit/UpdateKit.h"
#include "Frameworks/UsageAnalyticsClient/UsageAnalyticsManager.h"
#include "Main/AppcastUpdateChecker.h"
#include "Main/FeedbackWindowDisplayer.h"
#include "Main/ProcessEntry.h"
#include "Main/StartupInitiator.h"
#include "Main/TargetAssembly.h"
#include "Support/Base/Testing/TemporaryFolder.h"

namespace velmar {
namespace {

// Composes a whole program for each test, as the test framework makes a new fixture every time.
// Container-scoped instances are therefore not carried from one test to the next, but the clients
// reached through shared() are.
class TargetAssemblyTest : public testing::ShellTest {
protected:
    TargetAssemblyTest() {
        ApplicationAssembly::Settings settings;
        // The log goes to a file the fixture knows, because one test reads it back to find what
        // the program said.
        settings.logFilePath = logFile().string();
        program = composeProgram(settings);
    }
    di::Resolver& resolver() { return program->assembler().resolver(); }

    // Owns the container behind resolver(), so it has to stay set while a test resolves anything.
    std::shared_ptr<AppDelegate> program;
};

TEST_F(TargetAssemblyTest, OneCompositeOfTheWendrelThenTheLorvexTracker) {
    auto first = std::dynamic_pointer_cast<analytics::CompositeAnalyticsEventTracker>(
        resolver().resolve<analytics::AnalyticsEventTracker>());
    ASSERT_NE(first, nullptr);
    // Equal pointers from two resolves prove the container scope; a composite made anew would
    // differ here.
    EXPECT_EQ(resolver().resolve<analytics::AnalyticsEventTracker>(), first);
    // An assertion that ends the test, since the lines below index elements 0 and 1.
    ASSERT_EQ(first->eventTrackers().size(), 2u);
    EXPECT_NE(std::dynamic_pointer_cast<wendrel::WendrelAnalyticsEventTracker>(first->eventTrackers()[0]),
              nullptr);
    auto lorvexTracker =
        std::dynamic_pointer_cast<lorvex::LorvexAnalyticsEventTracker>(first->eventTrackers()[1]);
    ASSERT_NE(lorvexTracker, nullptr);
    // The channel is written out, not taken from TargetAssembly::distribution, so changing the
    // constant fails here.
    EXPECT_EQ(lorvexTracker->distribution(), "ostrel");
    EXPECT_NE(lorvexTracker->mapper(), nullptr);
}

TEST_F(TargetAssemblyTest, OneErrorCompositeOfTheLorvexErrorTracker) {
    auto composite = std::dynamic_pointer_cast<analytics::CompositeErrorEventTracker>(
        resolver().resolve<analytics::ErrorEventTracker>());
    ASSERT_NE(composite, nullptr);
    EXPECT_EQ(resolver().resolve<analytics::ErrorEventTracker>(), composite);
    ASSERT_EQ(composite->eventTrackers().size(), 1u);
    auto tracker = std::dynamic_pointer_cast<lorvex::LorvexErrorEventTracker>(composite->eventTrackers()[0]);
    ASSERT_NE(tracker, nullptr);
    EXPECT_EQ(tracker->distribution(), "ostrel");
    // Holds only because the tracker is in container scope as well; with the composite alone
    // shared, this resolve would make a second tracker.
    EXPECT_EQ(resolver().resolve<lorvex::LorvexErrorEventTracker>(), tracker);
}

TEST_F(TargetAssemblyTest, InitiatorsAreMadeAnewButShareTheUpdaterWithTheChecker) {
    auto first = std::dynamic_pointer_cast<StartupInitiator>(resolver().resolve<Initiator>());
    auto second = std::dynamic_pointer_cast<StartupInitiator>(resolver().resolve<Initiator>());
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // Two resolves give two initiators, each with a Lorvex initiator of its own, yet the updater
    // compared below is one object. A second updater would leave the checker working on another
    // one than the start-up holds.
    EXPECT_NE(first, second);
    EXPECT_NE(first->lorvexInitiator(), second->lorvexInitiator());
    EXPECT_EQ(first->lorvexInitiator()->distribution(), "ostrel");
    ASSERT_NE(first->appcastUpdater(), nullptr);
    EXPECT_EQ(first->appcastUpdater(), second->appcastUpdater());
    auto checker = std::dynamic_pointer_cast<AppcastUpdateChecker>(resolver().resolve<ChecksForUpdates>());
    ASSERT_NE(checker, nullptr);
    EXPECT_EQ(checker->appcastUpdater(), first->appcastUpdater());
    // Paths are compared, not bundle objects, because the factory looks the bundle up again by the
    // main bundle's path.
    EXPECT_EQ(first->appcastUpdater()->bundle().path(), platform::Bundle::main().path());
}

// The service clients keep their lines in files of the home; one they cannot keep (the file
// cannot be rotated, say) is said in the program's log, not dropped in silence.
TEST_F(TargetAssemblyTest, ALineTheServiceClientsCannotKeepIsSaidInTheLog) {
    base::testing::TemporaryFolder folder;
    std::filesystem::create_directories(folder.path() / "events.jsonl");  // a folder: nothing can be kept
    auto& manager = usageanalytics::UsageAnalyticsManager::shared();
    // Both shared clients are pointed at the blocked folder before the resolve below, which is
    // what gives them the logger; a reset coming after it could undo that.
    manager.resetForTesting({.folder = folder.path()});
    updatekit::UpdateKit::shared().resetForTesting({.folder = folder.path()});

    // The resolve is the step under test: its factory hands over the logger. The initiator is
    // never initialized, so the manager is configured and started by hand.
    auto initiator = resolver().resolve<wendrel::WendrelInitiator>();
    ASSERT_NE(initiator, nullptr);
    manager.configure("6f3a9c2e81d44b7fa0c5e9d2b3174a68");
    manager.start();
    // The manager has its own lines to keep once configured and started; the kit is given one
    // directly. Their messages differ, so each search below speaks for one client.
    updatekit::UpdateKit::shared().keepLine(R"({"kind":"report"})");

    const std::string log = base::testing::readFile(logFile());
    EXPECT_NE(log.find("Could not keep line."), std::string::npos) << log;
    EXPECT_NE(log.find("Could not keep a line of the update kit. reason="), std::string::npos) << log;
    // The clients outlive this test and its temporary folder, so both go back to default options
    // for whatever runs next in the process.
    manager.resetForTesting(usageanalytics::UsageAnalyticsManager::Options{});
    updatekit::UpdateKit::shared().resetForTesting({});
}

TEST_F(TargetAssemblyTest, TheFeedbackDisplayerIsTheKitsWindow) {
    // The resolve returns the interface, so only the cast can tell which implementation is
    // registered.
    EXPECT_NE(std::dynamic_pointer_cast<FeedbackWindowDisplayer>(resolver().resolve<FeedbackDisplayer>()),
              nullptr);
}

}  // namespace
}  // namespace velmar
