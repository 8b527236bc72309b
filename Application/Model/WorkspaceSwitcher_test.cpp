/*
 * Checks the two lookups of WorkspaceSwitcher against hand-built display-spaces lists. The helpers
 * space and display build entries with the keys the lookups read, so each test states just
 * identifiers, order and layouts. The distance tests need no desktop, while the point test runs on
 * the headless one because its fallback reads the mouse location. Posting the switch events is not
 * covered here.
 */
#include "Application/Model/WorkspaceSwitcher.h"

#include <gtest/gtest.h>

#include "Platform/Events/Event.h"
#include "Platform/Headless/HeadlessTestFixture.h"
#include "Platform/WindowServer/WindowList.h"

namespace velmar {
namespace {

using platform::Value;
using Direction = WorkspaceSwitcher::Direction;

// Nests the rectangle two levels deep, as switchPoint looks it up. Without a layout the
// "TileLayoutManager" key is absent altogether.
Value space(std::uint64_t id, std::optional<platform::Rect> layout = std::nullopt) {
    Value::Dictionary entry{{"ManagedSpaceID", Value(id)}};
    if (layout) {
        entry.emplace(
            "TileLayoutManager",
            Value(Value::Dictionary{{"Layout Rect", platform::windowserver::dictionaryFromRect(*layout)}}));
    }
    return Value(entry);
}

Value display(std::string identifier, Value::List spaces) {
    return Value(Value::Dictionary{{"Display Identifier", Value(std::move(identifier))},
                                   {"Spaces", Value(std::move(spaces))}});
}

TEST(WorkspaceSwitcherDistance, CountsPositionsOnTheNamedDisplay) {
    // "B" is listed twice, and space 99 is in the second entry alone, so a search that went past
    // the first match would find it.
    const Value list(
        Value::List{display("A", {space(1), space(2)}),
                    display("B", {space(10), space(11), space(12, platform::Rect(0, 0, 10, 10)), space(13)}),
                    display("B", {space(99)})});
    struct Case {
        std::string name;
        std::string display;
        std::uint64_t from;
        std::uint64_t to;
        std::optional<std::pair<int, Direction>> expected;
    };
    // On "B" the spaces 10, 11, 12, 13 have positions 0 to 3: from 10 to 13 is 3 - 0 steps right,
    // from 13 to 11 is 3 - 1 steps left.
    const std::vector<Case> cases = {
        {"right", "B", 10, 13, std::make_pair(3, Direction::Right)},
        {"left", "B", 13, 11, std::make_pair(2, Direction::Left)},
        {"same space", "B", 11, 11, std::make_pair(0, Direction::Left)},
        {"first matching display only", "B", 10, 99, std::nullopt},
        {"unknown display", "C", 10, 11, std::nullopt},
        {"current space not listed", "A", 5, 2, std::nullopt},
        {"target not listed", "A", 1, 5, std::nullopt},
    };
    WorkspaceSwitcher switcher;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(switcher.spacesDistance(c.display, c.from, c.to, list), c.expected);
    }
}

TEST(WorkspaceSwitcherDistance, ARepeatedIdentifierCountsAtItsLaterPositionAndOddEntriesAreSkipped) {
    // Space 1 is at positions 0 and 3, space 2 at 1 and space 3 at 4. The text at position 2 is
    // skipped as a space but still counted, so 1 to 3 is 4 - 3 = 1 step and 3 to 2 is 4 - 1 = 3.
    const Value list(
        Value::List{display("A", {space(1), space(2), Value("not a space"), space(1), space(3)})});
    WorkspaceSwitcher switcher;
    EXPECT_EQ(switcher.spacesDistance("A", 1, 3, list), std::make_pair(1, Direction::Right));
    EXPECT_EQ(switcher.spacesDistance("A", 3, 2, list), std::make_pair(3, Direction::Left));
    EXPECT_FALSE(switcher.spacesDistance("A", 1, 2, Value("not a list")));
    EXPECT_FALSE(switcher.spacesDistance("A", 1, 2, Value(Value::List{display("A", {})})));
}

class WorkspaceSwitcherPointTest : public platform::headless::HeadlessDesktopTest {};

TEST_F(WorkspaceSwitcherPointTest, TheFirstTileLayoutOfTheDisplayOrWhereTheMouseIs) {
    const platform::Rect layout(100, 0, 1440, 900);
    // Space 1 has no layout and is passed over; space 3 has a different one, which shows that the
    // first layout found wins.
    const Value list(
        Value::List{display("A", {space(1), space(2, layout), space(3, platform::Rect(5, 5, 5, 5))})});
    WorkspaceSwitcher switcher;
    EXPECT_EQ(switcher.switchPoint("A", list), layout);

    desktop.moveMouse(platform::Point{300, 200});
    // "B" is not in the list, so the result comes from the mouse location with an empty size.
    const platform::Rect none = switcher.switchPoint("B", list);
    EXPECT_EQ(none.size, platform::Size{});
    EXPECT_EQ(none.origin, platform::events::createEvent()->location()) << "the mouse stays where it is";
}

}  // namespace
}  // namespace velmar
