/*
 * Drives the error composite with a sample event whose user info mixes text, signed and unsigned
 * 32-bit numbers, a nested table and an array. One test checks that both members get the same
 * event objects and that the value types survive; the other sends from several threads and counts
 * the distinct events. Both read the recordings only after all sending has finished.
 */
#include "Frameworks/Analytics/CompositeErrorEventTracker.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "Frameworks/Analytics/Testing/RecordingErrorEventTracker.h"

namespace analytics {
namespace {

// An error event shaped like the program's report of a window that should not be listed.
class ReportedWindowErrorEvent final : public ErrorEvent {
public:
    ReportedWindowErrorEvent(std::string title, std::uint32_t windowID, std::int32_t pid)
        : title_(std::move(title)), windowID_(windowID), pid_(pid) {}

    std::string message() const override { return "ReportedWindow window=" + title_; }
    std::int64_t code() const override { return 1001; }
    // The stored type follows from the member's type: windowID_ becomes an unsigned and pid_ a
    // signed 32-bit value. Changing a member's type would make the typed reads in the tests return
    // null.
    ErrorUserInfo userInfo() const override {
        return {
            {"windowTitle", title_},
            {"windowID", windowID_},
            {"processPID", pid_},
            {"accessibilityAttributes", ErrorUserInfo{{"AXMinimized", false}, {"AXTitle", title_}}},
            {"cgWindowInfo", ErrorUserInfoValue::Array{ErrorUserInfo{{"kCGWindowLayer", std::int32_t{0}}}}}};
    }

private:
    std::string title_;
    std::uint32_t windowID_;
    std::int32_t pid_;
};

TEST(CompositeErrorEventTracker, HandsEveryErrorEventToEveryMemberWithItsUserInfoIntact) {
    std::vector<std::shared_ptr<RecordingErrorEventTracker>> members{
        std::make_shared<RecordingErrorEventTracker>(), std::make_shared<RecordingErrorEventTracker>()};
    CompositeErrorEventTracker composite({members[0], nullptr, members[1]});
    ASSERT_EQ(composite.eventTrackers().size(), 2u);

    auto first = std::make_shared<ReportedWindowErrorEvent>("Inbox", 4242u, 311);
    // Covers the edges: an empty title and a negative process number.
    auto second = std::make_shared<ReportedWindowErrorEvent>("", 7u, -1);
    composite.track(first);
    composite.track(nullptr);
    composite.track(second);

    for (const auto& member : members) {
        const auto records = member->records();
        // The null sent between the two events must leave no record, so 2 and not 3. ASSERT stops
        // here because the lines below index the records.
        ASSERT_EQ(records.size(), 2u);
        EXPECT_EQ(records[0].event, first);
        EXPECT_EQ(records[1].event, second);
        EXPECT_EQ(records[0].message, "ReportedWindow window=Inbox");
        EXPECT_EQ(records[0].code, 1001);
        const ErrorUserInfo& info = records[0].userInfo;
        ASSERT_TRUE(info.at("windowID").is<std::uint32_t>());
        EXPECT_EQ(*info.at("windowID").get<std::uint32_t>(), 4242u);
        ASSERT_TRUE(info.at("processPID").is<std::int32_t>());
        // A signed value must come back as -1; held as unsigned 32-bit it would read 4294967295,
        // and this get would return null.
        EXPECT_EQ(*records[1].userInfo.at("processPID").get<std::int32_t>(), -1);
        // Compares by value through the nested table and array, since userInfo() builds a new
        // table on each call.
        EXPECT_EQ(info, first->userInfo());
    }
}

TEST(CompositeErrorEventTrackerThreads, EveryErrorEventFromEveryThreadReachesEveryMemberOnce) {
    constexpr int kThreads = 6;
    constexpr int kEventsPerThread = 300;
    std::vector<std::shared_ptr<RecordingErrorEventTracker>> members{
        std::make_shared<RecordingErrorEventTracker>(), std::make_shared<RecordingErrorEventTracker>()};
    auto composite = std::make_shared<CompositeErrorEventTracker>(
        std::vector<std::shared_ptr<ErrorEventTracker>>{members.begin(), members.end()});

    std::vector<std::thread> threads;
    for (int thread = 0; thread < kThreads; ++thread) {
        threads.emplace_back([composite, thread] {
            for (int index = 0; index < kEventsPerThread; ++index) {
                // The process number carries the thread and the window number the index, so the
                // pair is unique for each event.
                composite->track(std::make_shared<ReportedWindowErrorEvent>(
                    "t" + std::to_string(thread), static_cast<std::uint32_t>(index), thread));
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }

    for (const auto& member : members) {
        std::set<std::pair<std::int32_t, std::uint32_t>> distinct;
        for (const auto& record : member->records()) {
            distinct.insert({*record.userInfo.at("processPID").get<std::int32_t>(),
                             *record.userInfo.at("windowID").get<std::uint32_t>()});
        }
        // 6 * 300 = 1800 records and as many distinct pairs: nothing lost and nothing delivered
        // twice.
        EXPECT_EQ(member->count(), static_cast<std::size_t>(kThreads * kEventsPerThread));
        EXPECT_EQ(distinct.size(), static_cast<std::size_t>(kThreads * kEventsPerThread));
    }
}

}  // namespace
}  // namespace analytics
