/*
 * Checks the promises of Value that its callers lean on: numbers convert only when nothing is
 * lost, accessors answer only for the kind held, and descriptions have a fixed form. A Value
 * remembers which constructor made it, so the literal types used here (42, 7u, 3.0) decide which
 * alternative is stored and which conversion is exercised.
 */
#include "Platform/Core/Value.h"

#include <gtest/gtest.h>

#include <limits>

namespace platform {
namespace {

TEST(ValueNumbers, ConvertOnlyWhenExact) {
    EXPECT_EQ(Value(42).numberAs<std::int32_t>(), 42);
    EXPECT_EQ(Value(3.0).numberAs<std::int32_t>(), 3);
    EXPECT_FALSE(Value(3.5).numberAs<std::int32_t>());
    EXPECT_FALSE(Value(-1).numberAs<std::uint32_t>());
    // 2^40 is held exactly in 64 bits, so what refuses it here is the range check against the
    // 32-bit target.
    EXPECT_FALSE(Value(std::int64_t{1} << 40).numberAs<std::int32_t>());
    EXPECT_EQ(Value(std::uint64_t{1} << 40).numberAs<std::uint64_t>(), std::uint64_t{1} << 40);
    EXPECT_FALSE(Value(std::numeric_limits<std::uint64_t>::max()).numberAs<std::int64_t>());
    EXPECT_EQ(Value(std::numeric_limits<std::uint64_t>::max()).numberAs<std::uint64_t>(),
              std::numeric_limits<std::uint64_t>::max());
    // Far above the int64 range, where a plain cast from double would be undefined behaviour, so
    // the range has to be checked before converting.
    EXPECT_FALSE(Value(1e300).numberAs<std::int64_t>());
    // A Boolean is a kind of its own, not the number 1, and text is not parsed.
    EXPECT_FALSE(Value(true).numberAs<int>());
    EXPECT_FALSE(Value("7").numberAs<int>());
    EXPECT_EQ(Value(7u).asReal(), 7.0);
}

TEST(ValueKinds, AccessorsAnswerOnlyForTheirKind) {
    Value text("AXWindow");
    EXPECT_EQ(*text.asText(), "AXWindow");
    EXPECT_EQ(text.asBoolean(), nullptr);
    EXPECT_EQ(text.asList(), nullptr);
    EXPECT_EQ(Value(Point{1, 2}).kind(), Value::Kind::point);
    EXPECT_NE(Value(1), Value(1.0));  // how a number was made counts
    // find() returns a pointer into the dictionary. The temporary Value lives until the end of the
    // full expression, so the pointer may be used here but not kept.
    EXPECT_EQ(Value(Value::Dictionary{{"a", Value(1)}}).find("a")->numberAs<int>(), 1);
    EXPECT_EQ(Value(Value::Dictionary{}).find("a"), nullptr);
    EXPECT_EQ(Value(3).find("a"), nullptr);
}

TEST(ValueKinds, AListOfElementsIsOneOnlyWhenEveryEntryIsAnElement) {
    auto window = ax::Element::make(ax::Element::Kind::window, 5, 100);
    Value elements(Value::List{Value(window), Value(window)});
    ASSERT_TRUE(elements.asElementList());
    EXPECT_EQ(elements.asElementList()->size(), 2u);
    EXPECT_FALSE(Value(Value::List{Value(window), Value("x")}).asElementList());
    // An empty list holds no entry of another kind, so it gives an empty vector rather than
    // nothing. Callers must tell the two results apart.
    EXPECT_TRUE(Value(Value::List{}).asElementList()->empty());
    EXPECT_FALSE(Value(window).asElementList());
}

// Dictionary is a std::map, so entries print in key order: AXChildren comes first although it is
// inserted last.
TEST(ValueDescription, IsReadable) {
    Value value(Value::Dictionary{{"AXRole", Value("AXWindow")},
                                  {"AXSize", Value(Size{800, 600})},
                                  {"AXMinimized", Value(false)},
                                  {"AXChildren", Value(Value::List{Value(1), Value(2.5)})}});
    EXPECT_EQ(value.description(),
              "[\"AXChildren\": [1, 2.5], \"AXMinimized\": false, \"AXRole\": \"AXWindow\", \"AXSize\": (800 "
              "x 600)]");
    EXPECT_EQ(Value(Value::Dictionary{}).description(), "[:]");
    EXPECT_EQ(describe(std::optional<Value>()), "nil");
}

}  // namespace
}  // namespace platform
