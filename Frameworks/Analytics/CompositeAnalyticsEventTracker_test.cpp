/*
 * Checks the fan-out through recording trackers: the tests build a composite over them, send
 * events and then read back what the members received. The single-threaded tests cover identity of
 * the event objects, call order, null members, null events and nesting. The threaded test sends
 * numbered events from several threads at once and uses the thread and index in each to tell loss,
 * duplication and reordering apart. The composite shares ownership of its members, so a test can
 * keep its own pointers and inspect them after sending.
 */
#include "Frameworks/Analytics/CompositeAnalyticsEventTracker.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "Frameworks/Analytics/Events/APIDisabledAnalyticsEvent.h"
#include "Frameworks/Analytics/Events/ApplicationStartedEvent.h"
#include "Frameworks/Analytics/Events/OnboardingStartedAnalyticsEvent.h"
#include "Frameworks/Analytics/Testing/RecordingAnalyticsEventTracker.h"

namespace analytics {
namespace {

using ::testing::ElementsAre;

// An event of the program's own kind, defined outside the framework.
class NumberedAnalyticsEvent final : public AnalyticsEvent {
public:
    NumberedAnalyticsEvent(int thread, int index) : thread_(thread), index_(index) {}
    AnalyticsEventsAttributes attributes() const override {
        // The thread goes out as text and the index as a number: (0, 7) gives the attribute
        // "thread" = "0" and the measurement "index" = 7.0. Together the two identify one event in
        // the threaded test.
        return AnalyticsEventsAttributes("numbered", {{"thread", std::to_string(thread_)}},
                                         {{"index", static_cast<double>(index_)}});
    }

private:
    int thread_;
    int index_;
};

class CompositeAnalyticsEventTrackerTest : public ::testing::Test {
protected:
    std::vector<std::shared_ptr<RecordingAnalyticsEventTracker>> members{
        std::make_shared<RecordingAnalyticsEventTracker>(),
        std::make_shared<RecordingAnalyticsEventTracker>(),
        std::make_shared<RecordingAnalyticsEventTracker>()};

    CompositeAnalyticsEventTracker makeComposite() {
        // The inner braces pick the vector's range constructor, which converts each recording
        // pointer to a pointer to the base interface. The recorders themselves are shared, not
        // copied.
        return CompositeAnalyticsEventTracker({members.begin(), members.end()});
    }
};

TEST_F(CompositeAnalyticsEventTrackerTest, HandsEveryEventToEveryMemberInOrder) {
    auto composite = makeComposite();
    std::vector<std::shared_ptr<const AnalyticsEvent>> sent{
        std::make_shared<ApplicationStartedEvent>(), std::make_shared<OnboardingStartedAnalyticsEvent>(true),
        std::make_shared<NumberedAnalyticsEvent>(0, 7), std::make_shared<APIDisabledAnalyticsEvent>()};

    for (const auto& event : sent) {
        composite.track(event);
    }

    for (const auto& member : members) {
        // The very objects that were sent, not copies, so a member can tell the event's type.
        EXPECT_EQ(member->events(), sent);
        EXPECT_THAT(member->names(), ElementsAre("application_started", "onboarding_started", "numbered",
                                                 "accessibility_api_disabled"));
        ASSERT_EQ(member->eventsOfType<NumberedAnalyticsEvent>().size(), 1u);
        // Position 2 is the third event sent, NumberedAnalyticsEvent(0, 7), hence 7.0.
        EXPECT_EQ(member->attributes()[2].customMeasurements.at("index"), 7.0);
    }
}

TEST_F(CompositeAnalyticsEventTrackerTest, CallsMembersInListOrderForEachEvent) {
    // A member that notes, at the moment it is called, how many events each member has seen.
    std::vector<std::vector<std::size_t>> seenByOthers;
    class Probe final : public AnalyticsEventTracker {
    public:
        explicit Probe(std::function<void()> onTrack) : onTrack_(std::move(onTrack)) {}
        void track(std::shared_ptr<const AnalyticsEvent>) override { onTrack_(); }

    private:
        std::function<void()> onTrack_;
    };
    // The lambda captures by reference, which works because the composite calls the probe inside
    // track, while members and seenByOthers are still alive.
    auto probe = std::make_shared<Probe>([&] {
        seenByOthers.push_back({members[0]->count(), members[1]->count()});
    });
    CompositeAnalyticsEventTracker composite({members[0], probe, members[1]});

    // On the first event the probe sees counts 1 and 0. On the second it sees 2 and 1, since
    // members[1] received the first event after the probe had already run.
    composite.track(std::make_shared<ApplicationStartedEvent>());
    composite.track(std::make_shared<ApplicationStartedEvent>());

    // The member before the probe has the event already, the one after it not yet.
    EXPECT_THAT(seenByOthers, ElementsAre(ElementsAre(1u, 0u), ElementsAre(2u, 1u)));
}

TEST_F(CompositeAnalyticsEventTrackerTest, LeavesOutEmptyMembersAndIgnoresEmptyEvents) {
    // Two of the four entries are null, so a list of 2 remains, with members[0] still ahead of
    // members[1].
    CompositeAnalyticsEventTracker composite({nullptr, members[0], nullptr, members[1]});
    EXPECT_EQ(composite.eventTrackers().size(), 2u);

    // Sent first so that a forwarded null would show up as something extra before the one name
    // expected below.
    composite.track(nullptr);
    composite.track(std::make_shared<ApplicationStartedEvent>());

    EXPECT_THAT(members[0]->names(), ElementsAre("application_started"));
    EXPECT_THAT(members[1]->names(), ElementsAre("application_started"));
}

TEST(CompositeAnalyticsEventTracker, NestedCompositeReachesTheInnerMembers) {
    auto inner = std::make_shared<RecordingAnalyticsEventTracker>();
    auto outer = std::make_shared<RecordingAnalyticsEventTracker>();
    // The vector type is spelled out because make_shared forwards its arguments and cannot deduce
    // a type from a bare braced list.
    CompositeAnalyticsEventTracker composite({std::make_shared<CompositeAnalyticsEventTracker>(
                                                  std::vector<std::shared_ptr<AnalyticsEventTracker>>{inner}),
                                              outer});

    composite.track(std::make_shared<APIDisabledAnalyticsEvent>());

    EXPECT_EQ(inner->count(), 1u);
    EXPECT_EQ(outer->count(), 1u);
}

TEST(CompositeAnalyticsEventTrackerThreads, EveryEventFromEveryThreadReachesEveryMemberOnce) {
    constexpr int kThreads = 8;
    constexpr int kEventsPerThread = 500;
    std::vector<std::shared_ptr<RecordingAnalyticsEventTracker>> members{
        std::make_shared<RecordingAnalyticsEventTracker>(),
        std::make_shared<RecordingAnalyticsEventTracker>()};
    auto composite = std::make_shared<CompositeAnalyticsEventTracker>(
        std::vector<std::shared_ptr<AnalyticsEventTracker>>{members.begin(), members.end()});

    std::vector<std::thread> threads;
    for (int thread = 0; thread < kThreads; ++thread) {
        // Both captures are copies: the loop variable changes while the thread runs, and the
        // shared pointer keeps the composite alive for as long as any thread uses it.
        threads.emplace_back([composite, thread] {
            for (int index = 0; index < kEventsPerThread; ++index) {
                composite->track(std::make_shared<NumberedAnalyticsEvent>(thread, index));
            }
        });
    }
    // Joining before the checks guarantees that every track call has returned, so the recordings
    // are complete when they are read.
    for (auto& thread : threads) {
        thread.join();
    }

    for (const auto& member : members) {
        // The count alone could hide one lost event made up for by one duplicate; the set would
        // then be smaller than 8 * 500 = 4000. Both must equal 4000.
        std::set<std::pair<std::string, double>> distinct;
        // Starts at -1 so that index 0, the first event of a thread, counts as an increase.
        std::vector<int> lastIndexPerThread(kThreads, -1);
        bool inOrderPerThread = true;
        for (const auto& attributes : member->attributes()) {
            const std::string thread = attributes.customAttributes.at("thread");
            const double index = attributes.customMeasurements.at("index");
            distinct.insert({thread, index});
            int& last = lastIndexPerThread[std::stoi(thread)];
            // Events of different threads may interleave freely, so each is compared only with the
            // last one of its own thread. Indexes 0, 1, 2 pass against -1, 0, 1; a single repeat
            // or step back leaves the flag false for good.
            inOrderPerThread = inOrderPerThread && static_cast<int>(index) > last;
            last = static_cast<int>(index);
        }
        EXPECT_EQ(member->count(), static_cast<std::size_t>(kThreads * kEventsPerThread));
        EXPECT_EQ(distinct.size(), static_cast<std::size_t>(kThreads * kEventsPerThread));
        // Events of one thread keep that thread's order.
        EXPECT_TRUE(inOrderPerThread);
    }
}

}  // namespace
}  // namespace analytics
