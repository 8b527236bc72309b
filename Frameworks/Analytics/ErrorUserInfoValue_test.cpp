/*
 * Checks that a user info value remembers the exact type it was made from, at compile time for the
 * conversions that must be refused and at run time for those allowed. The run-time tests compare
 * variant positions, then equality across widths, then types inside nested tables and arrays.
 * Typed reads go through get, which returns null on a type mismatch, so most are asserted non-null
 * before use.
 */
#include "Frameworks/Analytics/ErrorUserInfoValue.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

namespace analytics {
namespace {

// Numbers of an unstated width and pointers other than text must not slip in as some other type.
static_assert(!std::is_constructible_v<ErrorUserInfoValue, long long>);
// An int* selects the deleted pointer template instead of decaying to bool. For const char* the
// ordinary constructor wins over the template, so text still converts.
static_assert(!std::is_constructible_v<ErrorUserInfoValue, int*>);
static_assert(std::is_constructible_v<ErrorUserInfoValue, const char*>);

// Finds the position of T among the variant's alternatives by making one from T{}, so the expected
// numbers follow if the alternatives are reordered. T must itself be one of the alternatives.
template <class T>
std::size_t indexOf() {
    return ErrorUserInfoValue::Variant(T{}).index();
}

struct WidthCase {
    const char* label;
    // Filled by implicit conversion in the table below, so overload resolution, the thing under
    // test, chooses the held type.
    ErrorUserInfoValue value;
    std::size_t expectedIndex;
};

TEST(ErrorUserInfoValue, KeepsTheExactTypeItWasMadeWith) {
    const std::vector<WidthCase> cases{
        {"int8", std::int8_t{-8}, indexOf<std::int8_t>()},
        {"int16", std::int16_t{-16}, indexOf<std::int16_t>()},
        {"int32", std::int32_t{-32}, indexOf<std::int32_t>()},
        {"int64", std::int64_t{-64}, indexOf<std::int64_t>()},
        {"uint8", std::uint8_t{8}, indexOf<std::uint8_t>()},
        {"uint16", std::uint16_t{16}, indexOf<std::uint16_t>()},
        {"uint32", std::uint32_t{32}, indexOf<std::uint32_t>()},
        {"uint64", std::uint64_t{64}, indexOf<std::uint64_t>()},
        {"uint32 max", std::numeric_limits<std::uint32_t>::max(), indexOf<std::uint32_t>()},
        {"int literal", 5, indexOf<std::int32_t>()},
        {"size", std::size_t{5}, indexOf<std::uint64_t>()},
        {"bool", true, indexOf<bool>()},
        {"float", 1.5f, indexOf<float>()},
        {"double", 1.5, indexOf<double>()},
        {"text literal", "Inbox", indexOf<std::string>()},
        {"empty", ErrorUserInfoValue(), indexOf<ErrorUserInfoValue::Empty>()},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.label);
        // Comparing positions rather than numbers is what catches a wrong width: 5 as 32-bit and 5
        // as 64-bit print alike but sit at different positions.
        EXPECT_EQ(testCase.value.variant().index(), testCase.expectedIndex);
        // A copy, as a tracker on another thread would hold, keeps the type too.
        ErrorUserInfoValue copy = testCase.value;
        EXPECT_EQ(copy.variant().index(), testCase.expectedIndex);
    }
}

TEST(ErrorUserInfoValue, SameNumberOfAnotherWidthIsAnotherValue) {
    // Variants holding different alternatives are unequal before their contents are even looked
    // at.
    EXPECT_NE(ErrorUserInfoValue(std::int32_t{5}), ErrorUserInfoValue(std::int64_t{5}));
    EXPECT_NE(ErrorUserInfoValue(std::uint32_t{5}), ErrorUserInfoValue(std::int32_t{5}));
    EXPECT_EQ(ErrorUserInfoValue(std::uint32_t{5}), ErrorUserInfoValue(std::uint32_t{5}));
    EXPECT_EQ(ErrorUserInfoValue(std::int32_t{-1}).get<std::uint32_t>(), nullptr);
    ASSERT_NE(ErrorUserInfoValue(std::int32_t{-1}).get<std::int32_t>(), nullptr);
    // get points into the temporary value, so the result has to be read within the same
    // expression.
    EXPECT_EQ(*ErrorUserInfoValue(std::int32_t{-1}).get<std::int32_t>(), -1);
}

TEST(ErrorUserInfoValue, NestedValuesKeepTheirTypes) {
    // A type the value model knows nothing about; it can travel only inside the std::any of an
    // ErrorUserInfoObject.
    struct Point {
        double x;
        double y;
    };
    const ErrorUserInfo info{
        {"accessibilityAttributes",
         ErrorUserInfo{{"AXPosition", ErrorUserInfoObject{Point{10, 20}, "x=10 y=20"}},
                       {"AXMinimized", false},
                       {"AXUnreadable", ErrorUserInfoValue()}}},
        {"cgWindowInfo", ErrorUserInfoValue::Array{ErrorUserInfo{{"kCGWindowNumber", std::uint32_t{77}},
                                                                 {"kCGWindowOwnerPID", std::int32_t{311}}}}},
    };

    // These pointers refer into info, so they are valid only while it lives.
    const auto* attributes = info.at("accessibilityAttributes").get<ErrorUserInfo>();
    ASSERT_NE(attributes, nullptr);
    const auto* position = attributes->at("AXPosition").get<ErrorUserInfoObject>();
    ASSERT_NE(position, nullptr);
    // any_cast throws if the held type is not exactly Point, so this checks the type as well as
    // the number.
    EXPECT_EQ(std::any_cast<Point>(position->value).y, 20);
    EXPECT_EQ(position->description, "x=10 y=20");
    EXPECT_TRUE(attributes->at("AXMinimized").is<bool>());
    EXPECT_TRUE(attributes->at("AXUnreadable").isEmpty());

    const auto* windows = info.at("cgWindowInfo").get<ErrorUserInfoValue::Array>();
    ASSERT_NE(windows, nullptr);
    ASSERT_EQ(windows->size(), 1u);
    const auto& window = *(*windows)[0].get<ErrorUserInfo>();
    EXPECT_TRUE(window.at("kCGWindowNumber").is<std::uint32_t>());
    EXPECT_TRUE(window.at("kCGWindowOwnerPID").is<std::int32_t>());
}

}  // namespace
}  // namespace analytics
