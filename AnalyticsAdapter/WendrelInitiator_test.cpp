/*
 * Checks when the client is started and what is logged when it is not. The fixture gives the
 * initiator its own defaults, manager and recording logger, so a test sets the identifier, calls
 * initialize and looks at the manager and the log. The last test instead uses the process-wide
 * defaults and client, and resets both around itself.
 */
#include "AnalyticsAdapter/WendrelInitiator.h"

#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "Platform/Foundation/SystemLog.h"
#include "Support/Logging/RecordingLogger.h"

namespace wendrel {
namespace {

using Json = nlohmann::json;

// Valid by the initiator's rule: sixteen lowercase hexadecimal digits, twice.
constexpr const char* identifier = "0123456789abcdef0123456789abcdef";

class WendrelInitiatorTest : public ::testing::Test {
protected:
    platform::PreferencesStore store_{std::nullopt};
    platform::UserDefaults defaults_{"com.hestovar.Velmar", store_};
    usageanalytics::UsageAnalyticsManager manager_{{std::nullopt, 1024}};
    std::shared_ptr<logging::RecordingLogger> logger_ = std::make_shared<logging::RecordingLogger>();
    // Declared last because it keeps references to the defaults and the manager above.
    WendrelInitiator initiator_{logger_, defaults_, manager_};
};

TEST_F(WendrelInitiatorTest, StartsTheClientWithTheConfiguredIdentifierAndCrashReportingOff) {
    defaults_.set(WendrelInitiator::serviceIdentifierKey, identifier);
    initiator_.initialize();
    EXPECT_TRUE(manager_.isStarted());
    EXPECT_EQ(manager_.identifier(), identifier);
    EXPECT_TRUE(manager_.isCrashManagerDisabled());
    // The client's own lines now reach the program's log.
    EXPECT_TRUE(logger_->contains(logging::Level::debug, identifier));
}

// Nothing is set explicitly here, so the identifier can come only from the registered default.
TEST_F(WendrelInitiatorTest, TheDeploymentsValueMayBeTheSettingsRegisteredDefault) {
    defaults_.registerDefaults({{std::string(WendrelInitiator::serviceIdentifierKey), identifier}});
    initiator_.initialize();
    EXPECT_EQ(manager_.identifier(), identifier);
    EXPECT_TRUE(manager_.isStarted());
}

TEST_F(WendrelInitiatorTest, WithoutAValidIdentifierTheClientStaysUnstartedAndItIsLogged) {
    struct Case {
        const char* name;
        std::optional<platform::Value> setting;
        const char* logged;
    };
    // Each malformed row breaks one rule: 31 characters instead of 32, capital letters, and a
    // final g. The list is not text, so no string is read and the log says missing.
    const std::vector<Case> cases = {
        {"absent", std::nullopt, "missing"},
        {"too short", platform::Value("0123456789abcdef0123456789abcde"), "malformed"},
        {"upper case", platform::Value("0123456789ABCDEF0123456789ABCDEF"), "malformed"},
        {"not hexadecimal", platform::Value("0123456789abcdef0123456789abcdeg"), "malformed"},
        {"not a text", platform::Value(platform::Value::List{}), "missing"},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // Cleared for each row, so that the count of one warning below applies to this row alone.
        logger_->clear();
        if (testCase.setting) {
            defaults_.set(WendrelInitiator::serviceIdentifierKey, *testCase.setting);
        } else {
            // Removes what an earlier row may have set, so "absent" does not depend on its place
            // in the list.
            defaults_.removeObjectForKey(WendrelInitiator::serviceIdentifierKey);
        }
        initiator_.initialize();
        // All rows share one manager, so a row that wrongly started it would make the later rows
        // fail too.
        EXPECT_FALSE(manager_.isStarted());
        EXPECT_FALSE(manager_.identifier());
        EXPECT_TRUE(logger_->containsFrom("initialize()", testCase.logged));
        EXPECT_EQ(logger_->count(logging::Level::warning), 1u);
    }
}

TEST_F(WendrelInitiatorTest, WithoutALoggerTheProblemGoesToTheSystemLog) {
    // The recent entries outlast a single test, so they are emptied first; the check for exactly
    // one entry relies on it.
    platform::clearRecentSystemLogEntries();
    WendrelInitiator initiator(nullptr, defaults_, manager_);
    initiator.initialize();
    const auto entries = platform::recentSystemLogEntries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_NE(entries[0].message.find("usageAnalytics.serviceIdentifier"), std::string::npos);
}

// Covers the constructor's default arguments: no logger, the standard defaults and the shared
// manager.
TEST(WendrelInitiatorShared, StartsTheSharedClientFromTheStandardDefaults) {
    auto& shared = usageanalytics::UsageAnalyticsManager::shared();
    // Shared client and standard defaults are process-wide, so they are reset before use and again
    // at the end, to keep this test and others from affecting each other.
    shared.resetForTesting({std::nullopt, 1024});
    platform::UserDefaults::resetStandardForTesting(std::nullopt);
    platform::UserDefaults::standard().set(WendrelInitiator::serviceIdentifierKey, identifier);

    WendrelInitiator().initialize();
    EXPECT_TRUE(shared.isStarted());
    EXPECT_TRUE(shared.isCrashManagerDisabled());

    shared.resetForTesting({std::nullopt, 1024});
    platform::UserDefaults::resetStandardForTesting(std::nullopt);
}

}  // namespace
}  // namespace wendrel
