/*
 * Tests the space queries against a headless desktop with two displays, one of them with a space
 * number wider than 32 bits. The fixture builds the displays, each test opens the windows it
 * needs, and the answers are read back through the public calls. Further tests replace the answers
 * through the desktop's overrides and check which application comes forward after a space switch.
 */
#include "Platform/WindowServer/Spaces.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Platform/Headless/HeadlessTestFixture.h"
#include "Platform/WindowServer/WindowList.h"

namespace platform::headless {
namespace {

namespace cg = platform::windowserver;

// The displays stand side by side: Left covers x from 0 to 1440 and Right begins at 1440.
class SpacesTest : public HeadlessDesktopTest {
protected:
    SpacesTest() {
        // Starts from no displays, so that the tests can expect exact counts and space lists.
        desktop.removeAllDisplays();
        left = desktop.addDisplay({.identifier = "Left",
                                   .frame = Rect(0, 0, 1440, 900),
                                   .backingScaleFactor = 2,
                                   .spaces = {{.id = 1}, {.id = 2}, {.id = 3, .fullScreen = true}},
                                   .currentSpace = 1});
        // The space number is 2^32 + 5. Cut to 32 bits it would become 5, which is no space here,
        // so a narrowing anywhere on the way shows up as a failure. The current space is left
        // unset, and the tests expect the display's only space to be the current one.
        right = desktop.addDisplay({.identifier = "Right",
                                    .frame = Rect(1440, 0, 1920, 1080),
                                    .backingScaleFactor = 1,
                                    .spaces = {{.id = 0x1'0000'0005ull}},
                                    .currentSpace = {}});
    }
    // Dereferences without checking, so the answer must be a list made up of numbers; an absent
    // answer must be tested directly instead.
    static std::vector<std::uint64_t> spaceNumbers(const std::optional<Value>& list) {
        std::vector<std::uint64_t> result;
        for (const auto& entry : *list->asList()) {
            result.push_back(*entry.numberAs<std::uint64_t>());
        }
        return result;
    }
    std::string left;
    std::string right;
};

TEST_F(SpacesTest, DisplaySpacesListEachDisplaysSpacesAndCurrentSpace) {
    auto displays = cg::copyManagedDisplaySpaces(cg::defaultConnection());
    ASSERT_TRUE(displays && displays->asList());
    ASSERT_EQ(displays->asList()->size(), 2u);
    // This and the references below point into the answer, which has to stay alive until the last
    // check.
    const Value& first = displays->asList()->at(0);
    EXPECT_EQ(*first.find(cg::keys::displayIdentifier)->asText(), "Left");
    const auto& spaces = *first.find(cg::keys::spaces)->asList();
    ASSERT_EQ(spaces.size(), 3u);
    EXPECT_EQ(spaces[1].find(cg::keys::managedSpaceID)->numberAs<std::uint64_t>(), 2u);
    // A desktop space must lack the layout key, not hold an empty one.
    EXPECT_FALSE(spaces[1].find(cg::keys::tileLayoutManager));
    const Value* layout = spaces[2].find(cg::keys::tileLayoutManager);
    ASSERT_TRUE(layout);
    // The full-screen space's layout rectangle is its display, in global display coordinates.
    EXPECT_EQ(cg::rectFromDictionary(*layout->find(cg::keys::layoutRect)), Rect(0, 0, 1440, 900));
    EXPECT_EQ(first.find(cg::keys::currentSpace)->find(cg::keys::managedSpaceID)->numberAs<std::uint64_t>(),
              1u);

    const Value& second = displays->asList()->at(1);
    EXPECT_EQ(second.find(cg::keys::currentSpace)->find(cg::keys::managedSpaceID)->numberAs<std::uint64_t>(),
              0x1'0000'0005ull);
    // Any number but the default connection's is refused, so its neighbour will do.
    EXPECT_FALSE(cg::copyManagedDisplaySpaces(cg::defaultConnection() + 1));
}

TEST_F(SpacesTest, SpacesOfWindowsKeepSixtyFourBitsAndHonourTheMask) {
    auto app = launchApp("Safari");
    WindowNumber onTwo = openWindow(app.pid, "Two", 2);
    WindowNumber onRight = openWindow(app.pid, "Right", 0x1'0000'0005ull);
    WindowNumber everywhere = openWindow(app.pid, "Everywhere", 1);
    // The window was opened on space 1 alone; the flag is what makes it count for the spaces of
    // both displays below.
    desktop.setWindowOnAllSpaces(everywhere, true);

    auto conn = cg::defaultConnection();
    EXPECT_EQ(spaceNumbers(cg::copySpacesForWindows(conn, cg::spaceAll, {onTwo})),
              (std::vector<std::uint64_t>{2}));
    EXPECT_EQ(spaceNumbers(cg::copySpacesForWindows(conn, cg::spaceAll, {onRight})),
              (std::vector<std::uint64_t>{0x1'0000'0005ull}));
    EXPECT_EQ(spaceNumbers(cg::copySpacesForWindows(conn, cg::spaceAll, {everywhere})),
              (std::vector<std::uint64_t>{1, 2, 3, 0x1'0000'0005ull}));
    // Without the bit for other spaces, 2 and 3 drop out: Left shows 1 and Right shows its only
    // space.
    EXPECT_EQ(spaceNumbers(cg::copySpacesForWindows(conn, cg::spaceIncludesCurrent | cg::spaceIncludesUser,
                                                    {everywhere})),
              (std::vector<std::uint64_t>{1, 0x1'0000'0005ull}));
    // An unknown window gives an empty list, not an absent one, which the helper could not read.
    EXPECT_EQ(spaceNumbers(cg::copySpacesForWindows(conn, cg::spaceAll, {4242})),
              std::vector<std::uint64_t>{});
}

TEST_F(SpacesTest, DisplayOfASpaceAndItsCurrentSpace) {
    auto conn = cg::defaultConnection();
    EXPECT_EQ(cg::copyManagedDisplayForSpace(conn, 3), "Left");
    EXPECT_EQ(cg::copyManagedDisplayForSpace(conn, 0x1'0000'0005ull), "Right");
    EXPECT_FALSE(cg::copyManagedDisplayForSpace(conn, 99));
    EXPECT_EQ(cg::managedDisplayGetCurrentSpace(conn, "Left"), 1u);
    // The call names no display: 3 belongs to Left, so it is Left's current space that changes.
    desktop.switchToSpace(3);
    EXPECT_EQ(cg::managedDisplayGetCurrentSpace(conn, "Left"), 3u);
    EXPECT_EQ(cg::managedDisplayGetCurrentSpace(conn, "Nowhere"), 0u);
}

TEST_F(SpacesTest, MalformedAnswersCanBeHandedToTheProgram) {
    // The override receives the proper answer and adds two bad entries to a copy: a text in place
    // of a dictionary, and a display identifier that is a number. Two displays plus these make the
    // four entries expected below.
    desktop.overrideDisplaySpaces([](const std::optional<Value>& proper) -> std::optional<Value> {
        auto list = *proper->asList();
        list.emplace_back("not a dictionary");
        list.emplace_back(Value::Dictionary{{"Display Identifier", Value(7)}});
        return Value(std::move(list));
    });
    // Ignores the proper answer and reports failure, so the call below returns nothing although
    // its connection is accepted.
    desktop.overrideWindowSpaces(
        [](const std::optional<Value>&) -> std::optional<Value> { return std::nullopt; });

    auto displays = cg::copyManagedDisplaySpaces(cg::defaultConnection());
    ASSERT_EQ(displays->asList()->size(), 4u);
    EXPECT_EQ(*displays->asList()->at(2).asText(), "not a dictionary");
    EXPECT_FALSE(cg::copySpacesForWindows(cg::defaultConnection(), cg::spaceAll, {1}));

    // Clearing the override brings back the proper answer with its two displays.
    desktop.overrideDisplaySpaces(nullptr);
    EXPECT_EQ(cg::copyManagedDisplaySpaces(cg::defaultConnection())->asList()->size(), 2u);
}

TEST_F(SpacesTest, SwitchingSpacesBringsTheFrontWindowsApplicationForward) {
    auto safari = launchApp("Safari", {"Docs"});
    auto mail = launchApp("Mail");
    WindowNumber inbox = openWindow(mail.pid, "Inbox", 2);
    // Safari is made active first, so Mail can be in front at the end only through the switch to
    // the space of its window.
    desktop.activate(safari.pid);
    desktop.switchToSpace(2);
    EXPECT_EQ(desktop.frontmostPid(), mail.pid);
    EXPECT_EQ(desktop.focusedWindow(mail.pid), inbox);
}

}  // namespace
}  // namespace platform::headless
