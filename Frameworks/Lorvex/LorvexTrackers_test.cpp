// What Lorvex keeps for events and error reports: nothing before its start; each event with the
// distribution channel and the download's tracking values added; error reports with their user info
// as typed JSON.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "Frameworks/Analytics/AnalyticsEvent.h"
#include "Frameworks/Analytics/ErrorEvent.h"
#include "Frameworks/Lorvex/LorvexAnalyticsEventTracker.h"
#include "Frameworks/Lorvex/LorvexErrorEventTracker.h"
#include "Frameworks/Lorvex/LorvexInitiator.h"
#include "Support/Base/Testing/TemporaryFolder.h"
#include "Support/Dispatch/Deterministic.h"

namespace lorvex {
namespace {

using Json = nlohmann::json;

// Brings its own "tid" so that the tests can see the tracker replace or remove it.
struct Event final : analytics::AnalyticsEvent {
    // The integer 300 is stored as a double, hence the 300.0 expected later.
    analytics::AnalyticsEventsAttributes attributes() const override {
        return {"open_item_window",
                {{"source", "panel"}, {"tid", "from the event"}},
                {{"source_to_open_ms", 300}}};
    }
};

// Mixes value kinds that take different paths to JSON: numbers, a string, a nested table with an
// empty value, and an object known by its description.
struct Error final : analytics::ErrorEvent {
    std::string message() const override { return "Extraneous window"; }
    std::int64_t code() const override { return 1001; }
    analytics::ErrorUserInfo userInfo() const override {
        // 4294967295 is the largest 32-bit unsigned number and would show as -1 if it passed
        // through a signed 32-bit type.
        return {
            {"windowID", std::uint32_t{4294967295u}},
            {"pid", std::int32_t{-5}},
            {"title", "Inbox"},
            {"attributes", analytics::ErrorUserInfoValue::Dictionary{{"AXRole", "AXWindow"}, {"AXSize", {}}}},
            {"frame", analytics::ErrorUserInfoObject{3, "{{0, 0}, {10, 10}}"}}};
    }
};

class LorvexTest : public ::testing::Test {
protected:
    // The folder is used here, so it must be declared before the service. The service is not
    // started; each test does that itself.
    LorvexTest() : service(LorvexService::Options{folder.path(), 1024 * 1024}) {}

    std::vector<Json> kept() const {
        std::vector<Json> lines;
        for (const auto& line : service.keptLines()) {
            // Throws on a line that is not whole JSON, which fails the test.
            lines.push_back(Json::parse(line));
        }
        return lines;
    }

    dispatch::DeterministicScope deterministic;
    base::testing::TemporaryFolder folder;
    LorvexService service;
};

TEST_F(LorvexTest, KeepsNothingBeforeTheStartAndStartsOnce) {
    // The empty callable stands for a download whose values are unknown.
    LorvexAnalyticsEventTracker tracker("ostrel", std::make_shared<LorvexAnalyticsEventMapper>(), {},
                                        service);
    // Dropped for good: the start below does not bring it back, as the count of one line shows.
    tracker.track(std::make_shared<Event>());
    EXPECT_TRUE(service.keptLines().empty());

    // A null logger is allowed, since both the initiator and the service check for it before
    // logging.
    LorvexInitiator initiator("ostrel", nullptr, {}, service);
    initiator.initialize();
    initiator.initialize();
    // The second initialize() adds no line, because the service already has its channel.
    ASSERT_EQ(kept().size(), 1u);
    EXPECT_EQ(kept()[0]["kind"], "start");
    EXPECT_EQ(kept()[0]["distribution"], "ostrel");
}

TEST_F(LorvexTest, AnEventCarriesTheChannelAndTheTrackingValuesWhenKnown) {
    service.start("ostrel", nullptr);
    struct Case {
        std::optional<LorvexTrackingValues> values;
        Json properties;
    };
    // The event's own "tid" is replaced by "T-1" in the first two cases and erased in the last,
    // while "source" passes through in all three.
    const Case cases[] = {
        {LorvexTrackingValues{"T-1", "spring"},
         {{"distribution", "ostrel"}, {"source", "panel"}, {"tid", "T-1"}, {"tid_campaign", "spring"}}},
        {LorvexTrackingValues{"T-1", std::nullopt},
         {{"distribution", "ostrel"}, {"source", "panel"}, {"tid", "T-1"}}},
        // Unknown values leave the attributes out, even one the event itself carried.
        {std::nullopt, {{"distribution", "ostrel"}, {"source", "panel"}}},
    };
    for (const auto& c : cases) {
        LorvexAnalyticsEventTracker tracker(
            "ostrel", std::make_shared<LorvexAnalyticsEventMapper>(), [&] { return c.values; }, service);
        tracker.track(std::make_shared<Event>());
        // A null event must add no line, so the last line kept is still the one from the call
        // before.
        tracker.track(nullptr);
        auto line = kept().back();
        EXPECT_EQ(line["name"], "open_item_window");
        EXPECT_EQ(line["properties"], c.properties);
        EXPECT_EQ(line["measurements"], Json({{"source_to_open_ms", 300.0}}));
    }
    // One start line and one line for each of the three cases make four.
    EXPECT_EQ(kept().size(), 1u + std::size(cases));
}

TEST_F(LorvexTest, AnErrorReportKeepsItsUserInfoTyped) {
    service.start("ostrel", nullptr);
    LorvexErrorEventTracker tracker("ostrel", service);
    tracker.track(std::make_shared<Error>());
    auto line = kept().back();
    EXPECT_EQ(line["kind"], "error");
    EXPECT_EQ(line["message"], "Extraneous window");
    EXPECT_EQ(line["code"], 1001);
    EXPECT_EQ(line["distribution"], "ostrel");
    // Compared as numbers, so a value that had been turned into a string would fail here.
    EXPECT_EQ(line["userInfo"]["windowID"], 4294967295u);
    EXPECT_EQ(line["userInfo"]["pid"], -5);
    EXPECT_EQ(line["userInfo"]["title"], "Inbox");
    // The empty value stays in the table as null, so its key is not lost.
    EXPECT_EQ(line["userInfo"]["attributes"], Json({{"AXRole", "AXWindow"}, {"AXSize", nullptr}}));
    // An object's description is kept as plain text, even when it looks like nested braces.
    EXPECT_EQ(line["userInfo"]["frame"], "{{0, 0}, {10, 10}}");
}

}  // namespace
}  // namespace lorvex
