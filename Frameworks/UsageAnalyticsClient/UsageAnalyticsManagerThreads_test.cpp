// The usage-analytics client with real threads: events tracked from several threads at once, while
// other threads read what was kept, and while the manager starts and stops.

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "Frameworks/UsageAnalyticsClient/Testing/RacingSenders.h"
#include "Frameworks/UsageAnalyticsClient/UsageAnalyticsManager.h"
#include "Support/Base/Testing/TemporaryFolder.h"
#include "Support/Logging/Testing/RecordingLogger.h"

namespace usageanalytics {
namespace {

using Json = nlohmann::json;

// How often each (thread, index) event is in `lines`; a line that is not a whole event object
// counts under (-1, -1).
std::map<std::pair<int, int>, int> eventCounts(const std::vector<std::string>& lines) {
    std::map<std::pair<int, int>, int> counts;
    for (const auto& line : lines) {
        const auto json = Json::parse(line, nullptr, false);
        if (json.is_discarded() || !json.is_object()) {
            ++counts[{-1, -1}];
        } else if (json.value("kind", "") == "event") {
            const auto& properties = json.at("properties");
            ++counts[{std::stoi(properties.value("thread", "-1")), std::stoi(properties.value("index", "-1"))}];
        }
    }
    return counts;
}

void trackNumbered(UsageAnalyticsManager& manager, int thread, int index) {
    manager.metricsManager().trackEvent("numbered",
                                        {{"thread", std::to_string(thread)}, {"index", std::to_string(index)}},
                                        {{"index", static_cast<double>(index)}});
}

TEST(UsageAnalyticsManagerThreads, EventsFromSeveralThreadsAreKeptOnceEachWholeAndInTheirThreadsOrder) {
    base::testing::TemporaryFolder folder;
    UsageAnalyticsManager manager({folder.path(), 16 * 1024 * 1024});
    manager.setLogger(std::make_shared<logging::RecordingLogger>(logging::Level::verbose));
    manager.configure("0123456789abcdef0123456789abcdef");
    manager.start();

    constexpr int threads = 4;
    constexpr int perThread = 150;
    std::atomic<bool> sending{true};
    std::atomic<int> brokenReads{0};
    std::thread reader([&] {
        while (sending) {
            for (const auto& line : manager.keptLines()) {
                brokenReads += Json::parse(line, nullptr, false).is_discarded() ? 1 : 0;
            }
        }
    });
    std::vector<std::thread> senders;
    for (int thread = 0; thread < threads; ++thread) {
        senders.emplace_back([&manager, thread] {
            for (int index = 0; index < perThread; ++index) {
                trackNumbered(manager, thread, index);
            }
        });
    }
    for (auto& sender : senders) {
        sender.join();
    }
    sending = false;
    reader.join();

    const auto lines = manager.keptLines();
    ASSERT_EQ(lines.size(), 1u + threads * perThread);
    EXPECT_EQ(Json::parse(lines.front()).value("kind", ""), "start");
    EXPECT_EQ(brokenReads, 0) << "a reader saw half a line";
    const auto counts = eventCounts(lines);
    EXPECT_EQ(counts.count({-1, -1}), 0u);
    for (int thread = 0; thread < threads; ++thread) {
        for (int index = 0; index < perThread; ++index) {
            auto found = counts.find({thread, index});
            EXPECT_TRUE(found != counts.end() && found->second == 1) << "thread " << thread << " index " << index;
        }
    }
    std::vector<int> next(threads, 0);
    for (const auto& line : lines) {
        const auto json = Json::parse(line);
        if (json.value("kind", "") != "event") {
            continue;
        }
        const int thread = std::stoi(json.at("properties").value("thread", "-1"));
        const int index = std::stoi(json.at("properties").value("index", "-1"));
        ASSERT_TRUE(thread >= 0 && thread < threads);
        EXPECT_EQ(index, next[static_cast<std::size_t>(thread)]++) << "thread " << thread << " out of order";
    }
}

// Senders race the start and then the stop (the manager reset onto another folder): what was sent
// wholly while started is kept once; nothing is kept before the start line, nor from a send begun
// once the stop was done; the new folder gets nothing, its manager not being started.
TEST(UsageAnalyticsManagerThreads, EventsRacingTheStartAndTheStopAreKeptOnlyWhileStarted) {
    base::testing::TemporaryFolder folder;
    const auto before = folder.path() / "before";
    const auto after = folder.path() / "after";
    UsageAnalyticsManager manager({before, 16 * 1024 * 1024});
    manager.configure("0123456789abcdef0123456789abcdef");

    testing::RacingSenders senders(4, [&](int thread, int index) { trackNumbered(manager, thread, index); });
    ASSERT_TRUE(senders.run([&] { manager.start(); },
                            [&] { manager.resetForTesting({after, 16 * 1024 * 1024}); }))
        << "a sender made no progress";

    const auto lines = EventStore(before, 16 * 1024 * 1024).lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(Json::parse(lines.front()).value("kind", ""), "start") << "nothing before the start";
    const auto counts = eventCounts(lines);
    EXPECT_EQ(counts.count({-1, -1}), 0u);
    testing::expectEachSendKeptAsItsPhasesSay(senders.records(), counts);
    EXPECT_TRUE(EventStore(after, 16 * 1024 * 1024).lines().empty());
    EXPECT_TRUE(manager.keptLines().empty());
}

}  // namespace
}  // namespace usageanalytics
