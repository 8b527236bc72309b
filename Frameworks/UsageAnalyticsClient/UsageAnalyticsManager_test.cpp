/*
 * Checks what the usage-analytics manager keeps, logs and ignores, depending on the order of its
 * calls. The fixture gives a test its own temporary folder, a recording logger and a manager that
 * is neither configured nor started. Most tests drive the public calls and then read back the kept
 * lines, the manager's state or the log. The last one does without the fixture and sends from
 * several threads at once.
 */
#include "Frameworks/UsageAnalyticsClient/UsageAnalyticsManager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "Support/Base/Testing/TemporaryFolder.h"
#include "Support/Logging/Testing/RecordingLogger.h"

namespace usageanalytics {
namespace {

using Json = nlohmann::json;

// Members are destroyed in reverse order of declaration, so the manager goes first, while its
// logger and folder still exist.
class UsageAnalyticsManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        manager_ =
            std::make_unique<UsageAnalyticsManager>(UsageAnalyticsManager::Options{root_, 1024 * 1024});
        manager_->setLogger(logger_);
    }

    // Json::parse throws on a malformed line, so a broken record fails the test that reads it.
    std::vector<Json> keptJson() const {
        std::vector<Json> result;
        for (const auto& line : manager_->keptLines()) {
            result.push_back(Json::parse(line));
        }
        return result;
    }

    base::testing::TemporaryFolder folder_;  // removed after the client, which writes in it
    // Has to follow folder_, since members are initialised in the order of their declaration.
    std::filesystem::path root_ = folder_.path();
    std::shared_ptr<logging::RecordingLogger> logger_ = std::make_shared<logging::RecordingLogger>();
    std::unique_ptr<UsageAnalyticsManager> manager_;
};

TEST_F(UsageAnalyticsManagerTest, KeepsTheStartAndEachEventAsItWouldSendThem) {
    manager_->configure("0123456789abcdef0123456789abcdef");
    manager_->setDisableCrashManager(true);
    manager_->start();
    manager_->metricsManager().trackEvent("open_item", {{"a", "1"}, {"tid", "T1"}}, {{"count", 2.5}});

    const auto kept = keptJson();
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0]["kind"], "start");
    EXPECT_EQ(kept[0]["identifier"], "0123456789abcdef0123456789abcdef");
    EXPECT_EQ(kept[0]["crashManagerDisabled"], true);
    EXPECT_EQ(kept[1]["kind"], "event");
    EXPECT_EQ(kept[1]["name"], "open_item");
    EXPECT_EQ(kept[1]["identifier"], "0123456789abcdef0123456789abcdef");
    EXPECT_EQ(kept[1]["properties"], (Json{{"a", "1"}, {"tid", "T1"}}));
    EXPECT_EQ(kept[1]["measurements"], (Json{{"count", 2.5}}));
    EXPECT_EQ(manager_->keptFile(), root_ / "events.jsonl");

    EXPECT_TRUE(logger_->contains(logging::Level::debug, "open_item"));
    EXPECT_EQ(logger_->count(logging::Level::warning), 0u);
}

TEST_F(UsageAnalyticsManagerTest, DropsEventsUntilStartedAndDoesNotStartWithoutAnIdentifier) {
    // One event comes before any start, the other after a start refused for lack of an identifier;
    // both must be dropped.
    manager_->metricsManager().trackEvent("early", {}, {});
    manager_->start();
    EXPECT_FALSE(manager_->isStarted());
    EXPECT_TRUE(logger_->contains(logging::Level::warning, "no identifier"));
    manager_->metricsManager().trackEvent("still_early", {}, {});
    EXPECT_TRUE(manager_->keptLines().empty());
    EXPECT_TRUE(logger_->contains(logging::Level::debug, "has not started"));
}

TEST_F(UsageAnalyticsManagerTest, ConfigurationIsFixedOnceStarted) {
    manager_->configure("first");
    manager_->start();
    // These three calls come too late: the identifier stays "first", the switch keeps its default
    // of false, and the second start adds no line.
    manager_->configure("second");
    manager_->setDisableCrashManager(true);
    manager_->start();

    EXPECT_EQ(manager_->identifier(), "first");
    EXPECT_FALSE(manager_->isCrashManagerDisabled());
    EXPECT_EQ(manager_->keptLines().size(), 1u);  // one start
}

TEST_F(UsageAnalyticsManagerTest, UntrustedTextIsKeptAsEscapedTextAndIllFormedUtf8IsReplaced) {
    manager_->configure("id");
    manager_->start();
    // Holds a quote, a backslash, a newline, the control byte 0x01 and the byte 0xFF, which never
    // occurs in valid UTF-8.
    const std::string hostile = "a\"b\\c\nd\x01{}\xff";
    manager_->metricsManager().trackEvent("e", {{"tid", hostile}, {hostile, "v"}}, {});

    const auto lines = manager_->keptLines();
    ASSERT_EQ(lines.size(), 2u);  // one line per record: the newline in the value is escaped
    const auto event = Json::parse(lines[1]);
    // EF BF BD is U+FFFD in UTF-8. It stands where 0xFF was, and the other characters come back
    // unchanged from the parse.
    EXPECT_EQ(event["properties"]["tid"], "a\"b\\c\nd\x01{}\xEF\xBF\xBD");
    // Property names go through the same replacement as values.
    EXPECT_TRUE(event["properties"].contains("a\"b\\c\nd\x01{}\xEF\xBF\xBD"));
}

TEST_F(UsageAnalyticsManagerTest, WithoutAFolderEventsOnlyReachTheLog) {
    UsageAnalyticsManager manager(UsageAnalyticsManager::Options{std::nullopt, 1024});
    manager.setLogger(logger_);
    manager.configure("id");
    manager.start();
    manager.metricsManager().trackEvent("e", {}, {});
    EXPECT_TRUE(manager.keptLines().empty());
    // The log holds the compact JSON line itself, hence no space after the colon.
    EXPECT_TRUE(logger_->contains(logging::Level::debug, "\"name\":\"e\""));
    // A missing folder is a normal setting, so it must not cause a warning.
    EXPECT_EQ(logger_->count(logging::Level::warning), 0u);
}

TEST_F(UsageAnalyticsManagerTest, StandardOptionsUseTheUserDataFolder) {
    const char* old = std::getenv("XDG_DATA_HOME");
    // Copied because the setenv below may invalidate the pointer that getenv returned.
    const std::string saved = old ? old : "";
    ::setenv("XDG_DATA_HOME", root_.c_str(), 1);
    // EXPECT rather than ASSERT, so that a mismatch still reaches the line that restores the
    // variable.
    EXPECT_EQ(UsageAnalyticsManager::Options::standard().folder, root_ / "velmar" / "usage-analytics");
    // Here old only tells whether the variable was set, which keeps an unset variable apart from
    // an empty one.
    old ? ::setenv("XDG_DATA_HOME", saved.c_str(), 1) : ::unsetenv("XDG_DATA_HOME");
}

TEST(UsageAnalyticsManagerThreads, EventsFromManyThreadsAreEachKeptWhole) {
    const base::testing::TemporaryFolder folder;
    const std::filesystem::path& root = folder.path();
    {
        UsageAnalyticsManager manager(UsageAnalyticsManager::Options{root, 1024 * 1024});
        manager.configure("id");
        manager.start();
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t) {
            threads.emplace_back([&manager, t] {
                for (int i = 0; i < 50; ++i) {
                    manager.metricsManager().trackEvent("e", {{"thread", std::to_string(t)}}, {{"i", i}});
                }
            });
        }
        for (auto& thread : threads) {
            thread.join();
        }
        const auto lines = manager.keptLines();
        // Four threads with 50 events each, plus the start line: 4 * 50 + 1 = 201.
        ASSERT_EQ(lines.size(), 201u);
        for (const auto& line : lines) {
            EXPECT_TRUE(Json::accept(line)) << line;
        }
    }
}

}  // namespace
}  // namespace usageanalytics
