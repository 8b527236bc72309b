/*
 * Pins down what callers may rely on in Value: exact number conversion, equality, accessors tied
 * to one kind, carried objects and the readable text. Two small local types play the platform
 * objects, each with equality, a describe() and an IsValueObject specialisation. Those pieces have
 * to be in place before the first Value is made from such a type.
 */
#include "Platform/Foundation/Value.h"

#include <gtest/gtest.h>

#include <limits>

namespace platform {
namespace {

// A platform object of the test's own: values carry such objects without knowing their types.
struct Marker {
    int number = 0;
    bool operator==(const Marker&) const = default;
};
std::string describe(const Marker& marker) {
    return "<Marker " + std::to_string(marker.number) + ">";
}
// Has the same single field as Marker, so a test that tells the two apart proves that the type
// decides and not the content.
struct OtherMarker {
    int number = 0;
    bool operator==(const OtherMarker&) const = default;
};
std::string describe(const OtherMarker&) {
    return "<Other>";
}

}  // namespace

// The unnamed namespace is closed around these because a specialisation must be declared in a
// namespace that encloses its primary template.
template <>
struct IsValueObject<Marker> : std::true_type {};
template <>
struct IsValueObject<OtherMarker> : std::true_type {};

namespace {

TEST(ValueNumbers, ConvertOnlyWhenExact) {
    EXPECT_EQ(Value(42).numberAs<std::int32_t>(), 42);
    EXPECT_EQ(Value(3.0).numberAs<std::int32_t>(), 3);
    EXPECT_FALSE(Value(3.5).numberAs<std::int32_t>());
    EXPECT_FALSE(Value(-1).numberAs<std::uint32_t>());
    // 2^40 fits the signed 64-bit step and is refused only by the later range check for 32 bits.
    EXPECT_FALSE(Value(std::int64_t{1} << 40).numberAs<std::int32_t>());
    EXPECT_EQ(Value(std::uint64_t{1} << 40).numberAs<std::uint64_t>(), std::uint64_t{1} << 40);
    EXPECT_FALSE(Value(std::numeric_limits<std::uint64_t>::max()).numberAs<std::int64_t>());
    EXPECT_EQ(Value(std::numeric_limits<std::uint64_t>::max()).numberAs<std::uint64_t>(),
              std::numeric_limits<std::uint64_t>::max());
    // 1e300 is a whole number, so it is the range test that refuses it.
    EXPECT_FALSE(Value(1e300).numberAs<std::int64_t>());
    EXPECT_FALSE(Value(true).numberAs<int>());
    EXPECT_FALSE(Value("7").numberAs<int>());
    EXPECT_EQ(Value(7u).asReal(), 7.0);
}

TEST(ValueNumbers, IntegersAreEqualByNumberWhateverTheirSignednessButNotToReals) {
    EXPECT_EQ(Value(5u), Value(5));
    EXPECT_EQ(Value(5), Value(std::uint64_t{5}));
    // Both hold the same 64 bits, so a comparison after a plain cast would call them equal.
    EXPECT_NE(Value(std::numeric_limits<std::uint64_t>::max()), Value(-1));
    EXPECT_NE(Value(1), Value(1.0));  // how a number was made counts
    EXPECT_NE(Value(1u), Value(1.0));
}

TEST(ValueKinds, AccessorsAnswerOnlyForTheirKind) {
    Value text("AXWindow");
    EXPECT_EQ(*text.asText(), "AXWindow");
    EXPECT_EQ(text.asBoolean(), nullptr);
    EXPECT_EQ(text.asList(), nullptr);
    EXPECT_EQ(text.as<Marker>(), nullptr);
    // A default value is the Boolean false; there is no separate empty kind.
    EXPECT_EQ(Value().kind(), Value::Kind::boolean);
    EXPECT_EQ(Value(Value::Dictionary{{"a", Value(1)}}).find("a")->numberAs<int>(), 1);
    EXPECT_EQ(Value(Value::Dictionary{}).find("a"), nullptr);
    EXPECT_EQ(Value(3).find("a"), nullptr);
}

TEST(ValueObjects, AreReadBackOnlyAsTheirOwnTypeAndCompareByTheirOwnEquality) {
    Value marker(Marker{7});
    EXPECT_EQ(marker.kind(), Value::Kind::object);
    // ASSERT ends the test here on a null pointer, before the next line dereferences it.
    ASSERT_NE(marker.as<Marker>(), nullptr);
    EXPECT_EQ(marker.as<Marker>()->number, 7);
    EXPECT_EQ(marker.as<OtherMarker>(), nullptr);
    EXPECT_EQ(marker, Value(Marker{7}));
    EXPECT_NE(marker, Value(Marker{8}));
    // Both carry 7, yet the holder's cast to its own type fails and the values differ.
    EXPECT_NE(Value(OtherMarker{7}), marker);
    EXPECT_EQ(marker.description(), "<Marker 7>");
}

TEST(ValueObjects, AListOfObjectsIsOneOnlyWhenEveryEntryIsOneOfThatType) {
    Value markers(Value::List{Value(Marker{1}), Value(Marker{2})});
    ASSERT_TRUE(markers.asListOf<Marker>());
    EXPECT_EQ(markers.asListOf<Marker>()->size(), 2u);
    EXPECT_FALSE(Value(Value::List{Value(Marker{1}), Value("x")}).asListOf<Marker>());
    EXPECT_FALSE(Value(Value::List{Value(Marker{1}), Value(OtherMarker{})}).asListOf<Marker>());
    // An empty list gives an empty vector, while a value that is no list, as in the next check,
    // gives nothing at all.
    EXPECT_TRUE(Value(Value::List{}).asListOf<Marker>()->empty());
    EXPECT_FALSE(Value(Marker{1}).asListOf<Marker>());
}

TEST(ValueDescription, IsReadable) {
    // The keys are given out of order on purpose of the check below, which expects them sorted:
    // AXChildren, AXMarker, AXMinimized, AXRole.
    Value value(Value::Dictionary{{"AXRole", Value("AXWindow")},
                                  {"AXMarker", Value(Marker{3})},
                                  {"AXMinimized", Value(false)},
                                  {"AXChildren", Value(Value::List{Value(1), Value(2.5)})}});
    EXPECT_EQ(value.description(),
              "[\"AXChildren\": [1, 2.5], \"AXMarker\": <Marker 3>, \"AXMinimized\": false, \"AXRole\": "
              "\"AXWindow\"]");
    EXPECT_EQ(Value(Value::Dictionary{}).description(), "[:]");
    EXPECT_EQ(describe(std::optional<Value>()), "nil");
    EXPECT_EQ(kindName(Value::Kind::text), "string");
    EXPECT_EQ(kindName(Value::Kind::unsignedInteger), "integer");
}

}  // namespace
}  // namespace platform
