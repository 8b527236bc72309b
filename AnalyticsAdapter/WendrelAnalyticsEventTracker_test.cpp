/*
 * Checks what reaches the usage-analytics client when events are tracked. The fixture puts a
 * tracker with a fake source of tracking values in front of a manager that writes to a temporary
 * folder; a test sets up the fake, calls track and reads the client's kept lines back as JSON. One
 * test uses the tracking library in place of the fake, and the last sends from four threads at
 * once.
 */
#include "AnalyticsAdapter/WendrelAnalyticsEventTracker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "Frameworks/Analytics/AnalyticsEvent.h"
#include "Support/Base/Testing/TemporaryFolder.h"
#include "TrackingIdentifier/ParvaneFactory.h"
#include "TrackingIdentifier/Testing/TemporaryHome.h"

namespace wendrel {
namespace {

using Json = nlohmann::json;
using parvane::TIDData;
using Attributes = analytics::AnalyticsEventsAttributes;

class TestEvent final : public analytics::AnalyticsEvent {
public:
    explicit TestEvent(Attributes attributes) : attributes_(std::move(attributes)) {}
    Attributes attributes() const override { return attributes_; }

private:
    Attributes attributes_;
};

std::shared_ptr<const analytics::AnalyticsEvent> event(Attributes attributes) {
    return std::make_shared<TestEvent>(std::move(attributes));
}

// Tracking values as the test sets them: a value, a failure, or held back until `deliver()`.
class FakeGetsTID final : public parvane::GetsTID {
public:
    // holdBack wins over value: while it is set, the outcome is whatever deliver passes later, and
    // value is not looked at.
    rx::Single<TIDData> getTID() override {
        if (holdBack) {
            return rx::Single<TIDData>::create([this](const rx::SingleObserver<TIDData>& observer) {
                pending.push_back(observer);
                // The disposer holds the fake by raw pointer. That works because the tracker ends
                // its subscriptions before it drops its own reference to the fake.
                return rx::Disposables::create([this] { ++disposals; });
            });
        }
        if (value) {
            return rx::Single<TIDData>::just(*value);
        }
        // No value stands for a failed lookup, so the subscriber's error handler runs.
        return rx::Single<TIDData>::error(rx::makeError(std::runtime_error("unreadable")));
    }

    // Gives the same data to every observer held so far, then forgets them, so a second call
    // reaches only lookups made since.
    void deliver(const TIDData& data) {
        for (const auto& observer : pending) {
            observer.onSuccess(data);
        }
        pending.clear();
    }

    // By default a lookup succeeds with empty tracking values. That differs from nullopt, which
    // makes it fail.
    std::optional<TIDData> value = TIDData{};
    bool holdBack = false;
    std::vector<rx::SingleObserver<TIDData>> pending;
    // Counts runs of the disposer, which shows a test that a held-back subscription was really
    // ended.
    int disposals = 0;
};

// Member order matters here: the tracker is declared last and so destroyed first, while the
// manager it refers to still exists.
class WendrelAnalyticsEventTrackerTest : public ::testing::Test {
protected:
    void SetUp() override {
        manager_ = std::make_unique<usageanalytics::UsageAnalyticsManager>(
            usageanalytics::UsageAnalyticsManager::Options{root_, 1024 * 1024});
        manager_->configure("0123456789abcdef0123456789abcdef");
        // Starting makes the client keep a line of its own, which is why sentEvents filters by
        // kind.
        manager_->start();
        tracker_ = std::make_shared<WendrelAnalyticsEventTracker>(
            "ostrel", std::make_shared<WendrelAnalyticsEventMapper>(), getsTID_, *manager_);
    }

    // The events the client received, without its start line.
    std::vector<Json> sentEvents() const {
        std::vector<Json> events;
        for (const auto& line : manager_->keptLines()) {
            auto json = Json::parse(line);
            if (json["kind"] == "event") {
                events.push_back(std::move(json));
            }
        }
        return events;
    }

    base::testing::TemporaryFolder folder_;  // removed after the client, which writes in it
    // Initialised from folder_, so it must stay declared after it.
    std::filesystem::path root_ = folder_.path();
    std::unique_ptr<usageanalytics::UsageAnalyticsManager> manager_;
    // Shared with the tracker, so a test can change the outcome of later lookups and still inspect
    // the fake once the tracker is gone.
    std::shared_ptr<FakeGetsTID> getsTID_ = std::make_shared<FakeGetsTID>();
    std::shared_ptr<WendrelAnalyticsEventTracker> tracker_;
};

TEST_F(WendrelAnalyticsEventTrackerTest, SetsTheThreePropertiesOverTheEventsOwn) {
    struct Case {
        const char* name;
        std::optional<TIDData> tidData;  // nothing: the tracking values could not be had
        Attributes event;
        Json properties;
    };
    // In the first row "distribution" changes from x to ostrel, "a" passes through, T1 and C1
    // become "tid" and "tid_campaign", and M1 appears nowhere. The second and third rows show the
    // event's own "mine" values being erased, first by a missing campaign, then by a failed
    // lookup.
    const std::vector<Case> cases = {
        {"channel and tracking values replace the event's own",
         TIDData{"T1", "C1", "M1"},
         Attributes("e1", {{"a", "1"}, {"distribution", "x"}}, {{"m", 2.5}}),
         {{"a", "1"}, {"distribution", "ostrel"}, {"tid", "T1"}, {"tid_campaign", "C1"}}},
        {"an absent campaign removes the event's own",
         TIDData{"T1", std::nullopt, "M1"},
         Attributes("e2", {{"tid_campaign", "mine"}, {"tid", "mine"}}),
         {{"distribution", "ostrel"}, {"tid", "T1"}}},
        {"a failed lookup removes both, the channel stays",
         std::nullopt,
         Attributes("e3", {{"tid", "mine"}, {"tid_campaign", "mine"}, {"b", "2"}}),
         {{"b", "2"}, {"distribution", "ostrel"}}},
        {"the download's mode is never sent; the event's own mode passes",
         TIDData{std::nullopt, std::nullopt, "M1"},
         Attributes("e4", {{"mode", "own"}}),
         {{"distribution", "ostrel"}, {"mode", "own"}}},
        {"an event without attributes", TIDData{}, Attributes("e5"), {{"distribution", "ostrel"}}},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // nullopt sends the row through the tracker's error handler, while an empty TIDData, as in
        // the last row, goes through the success handler. Both must leave the tracking properties
        // out.
        getsTID_->value = testCase.tidData;
        // The client keeps the events of earlier rows, so a row is judged by the list growing by
        // one and by its last entry.
        const auto before = sentEvents().size();
        tracker_->track(event(testCase.event));
        const auto sent = sentEvents();  // delivered before track returned
        ASSERT_EQ(sent.size(), before + 1);
        EXPECT_EQ(sent.back()["name"], testCase.event.name);
        EXPECT_EQ(sent.back()["properties"], testCase.properties);
        EXPECT_EQ(sent.back()["measurements"], Json(testCase.event.customMeasurements));
    }
}

// Covers the path where the subscription is still open when track returns and so goes into the
// tracker's bag. Delivery must both send the event and take the entry out again.
TEST_F(WendrelAnalyticsEventTrackerTest, AHeldBackLookupSendsWhenItDeliversAndLeavesNothingBehind) {
    getsTID_->holdBack = true;
    tracker_->track(event(Attributes("late")));
    EXPECT_TRUE(sentEvents().empty());
    EXPECT_EQ(tracker_->pendingCount(), 1u);

    getsTID_->deliver(TIDData{"T1", std::nullopt, std::nullopt});
    // An assertion that ends the test, since the next line indexes the first event.
    ASSERT_EQ(sentEvents().size(), 1u);
    EXPECT_EQ(sentEvents()[0]["properties"]["tid"], "T1");
    EXPECT_EQ(tracker_->pendingCount(), 0u);
}

TEST_F(WendrelAnalyticsEventTrackerTest, AReleasedTrackerEndsItsPendingSubscriptionsAndSendsNothing) {
    getsTID_->holdBack = true;
    tracker_->track(event(Attributes("never")));
    tracker_->track(event(Attributes("never either")));
    // Drops the only reference to the tracker, so its destructor runs here and disposes both
    // subscriptions.
    tracker_.reset();
    EXPECT_EQ(getsTID_->disposals, 2);
    // The fake still holds both observers, so this delivers into subscriptions that have already
    // ended.
    getsTID_->deliver(TIDData{"T1", std::nullopt, std::nullopt});
    EXPECT_TRUE(sentEvents().empty());
}

// Lookups that deliver at once are finished when subscribe returns, so they must not enter the
// bag; otherwise it would grow by one for every event.
TEST_F(WendrelAnalyticsEventTrackerTest, ManyEventsLeaveNoSubscriptionsBehind) {
    getsTID_->value = TIDData{"T1", "C1", std::nullopt};
    for (int i = 0; i < 500; ++i) {
        tracker_->track(event(Attributes("e", {}, {{"i", i}})));
    }
    EXPECT_EQ(tracker_->pendingCount(), 0u);
    EXPECT_EQ(sentEvents().size(), 500u);
}

// The fake would deliver at once here, so an event that got past the null check would show up in
// the client.
TEST_F(WendrelAnalyticsEventTrackerTest, ANullEventIsIgnored) {
    tracker_->track(nullptr);
    EXPECT_TRUE(sentEvents().empty());
}

TEST_F(WendrelAnalyticsEventTrackerTest, TheDownloadsValuesComeFromTheTrackingIdLibrary) {
    parvane::testing::TemporaryHome home;
    // The address's query supplies the expected values: tid=T7 becomes "tid", campaign=C7 becomes
    // "tid_campaign", and mode=M7 is dropped.
    home.writeDatabase(
        {{"a", 1, std::string("https://hestovar.com/com.hestovar.Velmar.dmg?tid=T7&campaign=C7&mode=M7")}});
    // A second tracker on the fixture's manager, so sentEvents still sees its events while the
    // fixture's own tracker stays idle.
    WendrelAnalyticsEventTracker tracker(
        "ostrel", std::make_shared<WendrelAnalyticsEventMapper>(),
        parvane::ParvaneFactory::create("hestovar.com", "com.hestovar.Velmar"), *manager_);
    tracker.track(event(Attributes("first")));
    home.removeDatabase();  // stored by the first event's lookup; the next launch would not need it
    tracker.track(event(Attributes("second")));

    const auto sent = sentEvents();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0]["properties"],
              (Json{{"distribution", "ostrel"}, {"tid", "T7"}, {"tid_campaign", "C7"}}));
    // In the process that looked up first, every subscription looks up again: with the database gone
    // the second event goes without tracking values.
    EXPECT_EQ(sent[1]["properties"], (Json{{"distribution", "ostrel"}}));
}

TEST(WendrelAnalyticsEventTrackerThreads, EachEventReachesTheClientOnItsSendersThreadBeforeTrackReturns) {
    const base::testing::TemporaryFolder folder;
    const std::filesystem::path& root = folder.path();
    {
        // Lives in an inner scope so that the manager is gone before the folder it writes in is
        // removed.
        usageanalytics::UsageAnalyticsManager manager({root, 1024 * 1024});
        manager.configure("0123456789abcdef0123456789abcdef");
        manager.start();
        auto getsTID = std::make_shared<FakeGetsTID>();
        // Set before the threads start, since getTID reads it from all four of them without a
        // lock.
        getsTID->value = TIDData{"T1", "C1", std::nullopt};
        WendrelAnalyticsEventTracker tracker("ostrel", std::make_shared<WendrelAnalyticsEventMapper>(),
                                             getsTID, manager);
        std::vector<std::thread> senders;
        std::atomic<int> seenBeforeReturn = 0;
        for (int t = 0; t < 4; ++t) {
            senders.emplace_back([&, t] {
                for (int i = 0; i < 25; ++i) {
                    // Thread and counter make the name unique, e0_0 to e3_24, so a thread cannot
                    // mistake another's event for its own.
                    const std::string name = "e" + std::to_string(t) + "_" + std::to_string(i);
                    tracker.track(event(Attributes(name)));
                    for (const auto& line : manager.keptLines()) {
                        // The closing quote is part of the search text; without it e1_1 would also
                        // match the line of e1_10.
                        if (line.find("\"name\":\"" + name + "\"") != std::string::npos) {
                            ++seenBeforeReturn;
                            break;
                        }
                    }
                }
            });
        }
        // Joined before the counts are checked, and before the tracker and manager that the
        // threads use by reference are destroyed.
        for (auto& sender : senders) {
            sender.join();
        }
        // Four threads with 25 events each make 100, and each event adds at most one because the
        // search stops at its first match.
        EXPECT_EQ(seenBeforeReturn, 100);
        EXPECT_EQ(manager.keptLines().size(), 101u);  // with the start line
    }
}

}  // namespace
}  // namespace wendrel
