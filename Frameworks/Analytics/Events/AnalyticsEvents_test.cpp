/*
 * Compares ready-made usage events with the exact names and attributes they should produce. One
 * table of cases feeds two tests: the first checks the content of each event, the second the
 * spelling of its texts. A third test pins the numeric value of a source and the equality of
 * onboarding events. A new event added to the table is covered by both table tests at once.
 */
#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "Frameworks/Analytics/Events/APIDisabledAnalyticsEvent.h"
#include "Frameworks/Analytics/Events/APIEnabledAnalyticsEvent.h"
#include "Frameworks/Analytics/Events/ApplicationStartedEvent.h"
#include "Frameworks/Analytics/Events/OnboardingStartedAnalyticsEvent.h"

namespace analytics {
namespace {

struct EventCase {
    const char* label;
    // Held through the base class, so the tests reach attributes() by virtual call, as a tracker
    // does.
    std::shared_ptr<const AnalyticsEvent> event;
    AnalyticsEventsAttributes expected;
};

std::vector<EventCase> readyMadeEvents() {
    using Source = APIEnabledAnalyticsEvent::Source;
    // Events with a parameter appear once for each value it can take, so both texts of a flag or
    // source are checked.
    return {
        {"application started", std::make_shared<ApplicationStartedEvent>(),
         AnalyticsEventsAttributes("application_started")},
        {"onboarding on first launch", std::make_shared<OnboardingStartedAnalyticsEvent>(true),
         AnalyticsEventsAttributes("onboarding_started", {{"is_first_launch", "true"}})},
        {"onboarding on a later launch", std::make_shared<OnboardingStartedAnalyticsEvent>(false),
         AnalyticsEventsAttributes("onboarding_started", {{"is_first_launch", "false"}})},
        {"permission lost", std::make_shared<APIDisabledAnalyticsEvent>(),
         AnalyticsEventsAttributes("accessibility_api_disabled")},
        {"permission granted in onboarding", std::make_shared<APIEnabledAnalyticsEvent>(Source::onboarding),
         AnalyticsEventsAttributes("accessibility_api_enabled", {{"source", "onboarding"}})},
        {"permission back after a loss", std::make_shared<APIEnabledAnalyticsEvent>(Source::recovery),
         AnalyticsEventsAttributes("accessibility_api_enabled", {{"source", "recovery"}})},
    };
}

TEST(ReadyMadeAnalyticsEvents, NamesAndAttributes) {
    for (const auto& testCase : readyMadeEvents()) {
        // Adds the label to any failure in this round of the loop, which otherwise would not show
        // which case failed.
        SCOPED_TRACE(testCase.label);
        const AnalyticsEventsAttributes attributes = testCase.event->attributes();
        EXPECT_EQ(attributes.name, testCase.expected.name);
        EXPECT_EQ(attributes.customAttributes, testCase.expected.customAttributes);
        // None of these events carries measurements, so the expected value's table is not
        // consulted.
        EXPECT_TRUE(attributes.customMeasurements.empty());
    }
}

TEST(ReadyMadeAnalyticsEvents, WordsAreLowerCaseJoinedByUnderscores) {
    // The services group events by these texts, so they follow the program's own events exactly.
    const std::regex word("[a-z]+(_[a-z]+)*");
    for (const auto& testCase : readyMadeEvents()) {
        SCOPED_TRACE(testCase.label);
        const AnalyticsEventsAttributes attributes = testCase.event->attributes();
        // regex_match must cover the whole text: "onboarding_started" passes, while "Onboarding",
        // "api2" or a doubled, leading or trailing underscore would fail.
        EXPECT_TRUE(std::regex_match(attributes.name, word)) << attributes.name;
        for (const auto& [key, value] : attributes.customAttributes) {
            EXPECT_TRUE(std::regex_match(key, word)) << key;
            EXPECT_TRUE(std::regex_match(value, word)) << value;
        }
    }
}

TEST(ReadyMadeAnalyticsEvents, RecoveryIsTheSecondSource) {
    // The permission-loss listener sends the second case once the permission is back.
    EXPECT_EQ(static_cast<int>(APIEnabledAnalyticsEvent::Source::recovery), 1);
    // Enumerators count from 0, so onboarding is 0 and recovery 1; inserting a source ahead of
    // recovery would break the check above, though not this one.
    EXPECT_EQ(APIEnabledAnalyticsEvent(APIEnabledAnalyticsEvent::Source::recovery).source(),
              APIEnabledAnalyticsEvent::Source::recovery);
    EXPECT_TRUE(OnboardingStartedAnalyticsEvent(true) == OnboardingStartedAnalyticsEvent(true));
    EXPECT_FALSE(OnboardingStartedAnalyticsEvent(true) == OnboardingStartedAnalyticsEvent(false));
}

}  // namespace
}  // namespace analytics
