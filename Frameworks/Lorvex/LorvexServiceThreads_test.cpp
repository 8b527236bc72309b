// Lorvex with real threads: usage events and error reports handed over from several threads at
// once, while the service starts and stops.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>

#include "Frameworks/Analytics/AnalyticsEvent.h"
#include "Frameworks/Analytics/ErrorEvent.h"
#include "Frameworks/Lorvex/LorvexAnalyticsEventTracker.h"
#include "Frameworks/Lorvex/LorvexErrorEventTracker.h"
#include "Frameworks/Lorvex/LorvexInitiator.h"
#include "Frameworks/UsageAnalyticsClient/Testing/RacingSenders.h"
#include "Support/Base/Testing/TemporaryFolder.h"
#include "Support/Logging/Testing/RecordingLogger.h"

namespace lorvex {
namespace {

using Json = nlohmann::json;

struct NumberedEvent final : analytics::AnalyticsEvent {
    NumberedEvent(int thread, int index) : thread(thread), index(index) {}
    analytics::AnalyticsEventsAttributes attributes() const override {
        return {"numbered", {{"thread", std::to_string(thread)}, {"index", std::to_string(index)}}, {}};
    }
    int thread;
    int index;
};

struct NumberedError final : analytics::ErrorEvent {
    NumberedError(int thread, int index) : thread(thread), index(index) {}
    std::string message() const override { return "numbered"; }
    std::int64_t code() const override { return 1001; }
    analytics::ErrorUserInfo userInfo() const override {
        return {{"thread", std::int32_t{thread}}, {"index", std::int32_t{index}}};
    }
    int thread;
    int index;
};

// How often each (thread, index) is among the events and error reports kept; a line that is not
// whole counts under (-1, -1).
std::map<std::pair<int, int>, int> keptCounts(const std::vector<std::string>& lines) {
    std::map<std::pair<int, int>, int> counts;
    for (const auto& line : lines) {
        const auto json = Json::parse(line, nullptr, false);
        if (json.is_discarded() || !json.is_object()) {
            ++counts[{-1, -1}];
        } else if (json.value("kind", "") == "event") {
            const auto& properties = json.at("properties");
            ++counts[{std::stoi(properties.value("thread", "-1")), std::stoi(properties.value("index", "-1"))}];
        } else if (json.value("kind", "") == "error") {
            const auto& userInfo = json.at("userInfo");
            ++counts[{userInfo.value("thread", -1), userInfo.value("index", -1)}];
        }
    }
    return counts;
}

// Even sends are usage events, odd ones error reports, each through its tracker, racing the start
// and the stop (the service reset onto another folder): what was sent wholly while started is
// kept once, whole; nothing before the start line, nor from a send begun once the stop was done.
TEST(LorvexServiceThreads, EventsAndReportsRacingTheStartAndTheStopAreKeptOnlyWhileStarted) {
    base::testing::TemporaryFolder folder;
    const auto before = folder.path() / "before";
    const auto after = folder.path() / "after";
    LorvexService service({before, 16 * 1024 * 1024});
    GetsLorvexTrackingValues getsTID = [] { return LorvexTrackingValues{"T1", "spring"}; };
    LorvexAnalyticsEventTracker events("ostrel", std::make_shared<LorvexAnalyticsEventMapper>(), getsTID, service);
    LorvexErrorEventTracker errors("ostrel", service);
    LorvexInitiator initiator("ostrel", std::make_shared<logging::RecordingLogger>(), getsTID, service);

    usageanalytics::testing::RacingSenders senders(4, [&](int thread, int index) {
        if (index % 2 == 0) {
            events.track(std::make_shared<NumberedEvent>(thread, index));
        } else {
            errors.track(std::make_shared<NumberedError>(thread, index));
        }
    });
    ASSERT_TRUE(senders.run([&] { initiator.initialize(); },
                            [&] { service.resetForTesting({after, 16 * 1024 * 1024}); }))
        << "a sender made no progress";

    const auto lines = usageanalytics::EventStore(before, 16 * 1024 * 1024).lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(Json::parse(lines.front()).value("kind", ""), "start") << "nothing before the start";
    const auto counts = keptCounts(lines);
    EXPECT_EQ(counts.count({-1, -1}), 0u);
    usageanalytics::testing::expectEachSendKeptAsItsPhasesSay(senders.records(), counts);
    for (const auto& line : lines) {
        const auto json = Json::parse(line, nullptr, false);
        if (!json.is_discarded() && json.value("kind", "") == "event") {
            EXPECT_EQ(json.at("properties").value("tid", ""), "T1");
            EXPECT_EQ(json.at("properties").value("distribution", ""), "ostrel");
        }
    }
    EXPECT_TRUE(usageanalytics::EventStore(after, 16 * 1024 * 1024).lines().empty());
}

}  // namespace
}  // namespace lorvex
