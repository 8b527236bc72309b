// The start-up of the outside services, in its fixed order, seen through one logger that all of them
// write to.

#include <gtest/gtest.h>

#include "AnalyticsAdapter/WendrelInitiator.h"
#include "Frameworks/Lorvex/LorvexInitiator.h"
#include "Frameworks/UpdateKit/UpdateKit.h"
#include "Frameworks/UsageAnalyticsClient/UsageAnalyticsManager.h"
#include "Main/StartupInitiator.h"
#include "Main/TargetAssembly.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Support/Base/Testing/TemporaryFolder.h"
#include "Support/Dispatch/Deterministic.h"
#include "Support/Logging/Testing/RecordingLogger.h"

namespace velmar {
namespace {

TEST(StartupInitiatorTest, StartsWendrelThenLorvexThenTheUsageReportThenTheIssueReporter) {
    dispatch::DeterministicScope deterministic;
    base::testing::TemporaryFolder folder;
    // The standard defaults belong to the whole process, so they are reset before the service
    // identifier is registered in them.
    platform::UserDefaults::resetStandardForTesting(std::nullopt);
    TargetAssembly::registerDefaults(platform::UserDefaults::standard());
    auto log = std::make_shared<logging::RecordingLogger>();
    // The manager and the Lorvex service are local objects, but the kit is the shared one and has
    // to be pointed at the temporary folder by a reset.
    usageanalytics::UsageAnalyticsManager manager({folder.path() / "usage", 1024 * 1024});
    manager.setLogger(log);
    lorvex::LorvexService lorvexService({folder.path() / "lorvex", 1024 * 1024});
    auto& kit = updatekit::UpdateKit::shared();
    kit.resetForTesting({folder.path() / "kit"});
    kit.setLogger(log);
    auto bundle = platform::Bundle::create((folder.path() / "Velmar.app").string(), {});

    StartupInitiator initiator(
        std::make_shared<wendrel::WendrelInitiator>(nullptr, platform::UserDefaults::standard(), manager),
        std::make_shared<lorvex::LorvexInitiator>("ostrel", log, nullptr, lorvexService),
        std::make_shared<updatekit::AppcastUpdater>(bundle), kit);
    initiator.initiate();

    EXPECT_TRUE(manager.isStarted());
    EXPECT_TRUE(manager.isCrashManagerDisabled());
    EXPECT_TRUE(lorvexService.isStarted());
    EXPECT_TRUE(kit.isIssueReporterSetUp());
    EXPECT_TRUE(kit.reportsUnhandledIssues());
    // The issue reporter is set up after the report, so a count of one also shows that its set-up
    // kept no line.
    EXPECT_EQ(kit.keptLines().size(), 1u) << "one usage report";
    std::vector<std::string> order;
    for (const auto& message : log->messages()) {
        // Searching backwards from position 0 can match only at the start of a message, so this is
        // a prefix test. Other messages are passed over, and a start logged twice would put its
        // mark in the list twice and fail the comparison.
        for (const char* mark : {"Configured.", "Started Lorvex.", "Kept a usage report."}) {
            if (message.rfind(mark, 0) == 0) {
                order.push_back(mark);
            }
        }
    }
    EXPECT_EQ(order, (std::vector<std::string>{"Configured.", "Started Lorvex.", "Kept a usage report."}));

    // The kit and the standard defaults outlive the test, so neither may stay tied to its folder
    // or settings.
    kit.resetForTesting({std::nullopt});
    platform::UserDefaults::resetStandardForTesting(std::nullopt);
}

}  // namespace
}  // namespace velmar
