/*
 * Runs a table of query-item lists through tidData and compares each outcome with the expected
 * data.
 */
#include "TrackingIdentifier/TIDDataFromQueryItems.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "TrackingIdentifier/Testing/TIDDataPrinting.h"

namespace parvane {
namespace {

using platform::QueryItem;

TEST(TIDDataFromQueryItems, PicksTheFirstItemOfEachExactName) {
    struct Case {
        const char* name;
        std::vector<QueryItem> items;
        TIDData expected;
    };
    // The expected braces fill tid, campaign and mode in that order, so the first case reads T1,
    // C1, M1 although its items start with mode; {} means all three absent.
    const std::vector<Case> cases = {
        {"all three, in any order",
         {{"mode", "M1"}, {"tid", "T1"}, {"x", "y"}, {"campaign", "C1"}},
         {"T1", "C1", "M1"}},
        {"campaign only", {{"campaign", "C1"}}, {std::nullopt, "C1", std::nullopt}},
        {"the first tid has no value: tid is absent", {{"tid", std::nullopt}, {"tid", "T2"}}, {}},
        {"a later item of the same name does not count",
         {{"tid", "T1"}, {"tid", "T2"}},
         {"T1", std::nullopt, std::nullopt}},
        {"names are case-sensitive", {{"TID", "T1"}, {"Campaign", "C1"}, {"MODE", "M1"}}, {}},
        {"an empty value is a value", {{"tid", ""}}, {"", std::nullopt, std::nullopt}},
        {"no items", {}, {}},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // Starts empty so that a missing delivery differs from a delivered TIDData whose three
        // fields are absent: an empty optional equals no TIDData, so the cases expecting {} fail
        // too when nothing arrives.
        std::optional<TIDData> result;
        int deliveries = 0;
        bool failed = false;
        tidData(testCase.items)
            .subscribe(
                [&](const TIDData& data) {
                    result = data;
                    // Counted because `result` keeps the last delivery only and would hide a
                    // repeated one.
                    ++deliveries;
                },
                [&](const rx::Error&) { failed = true; });
        EXPECT_FALSE(failed);
        EXPECT_EQ(deliveries, 1);  // at once, inside subscribe
        EXPECT_EQ(result, testCase.expected);
    }
}

}  // namespace
}  // namespace parvane
