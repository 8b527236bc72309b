/*
 * Checks, on a simulated desktop, how the current Spaces, the Spaces of a window and the last
 * active foreign application are found. Some tests replace the platform's answer with malformed or
 * absent data, which must lead to fewer results or none, not to a failure. The desktop is one
 * shared object, so the fixture resets it around each test.
 */
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "Application/Switcher/MixedList/ActiveApplicationRetriever.h"
#include "Application/Switcher/MixedList/ActiveWorkspacesRetriever.h"
#include "Application/Switcher/MixedList/WindowWorkspacesRetriever.h"
#include "Platform/Headless/HeadlessDesktop.h"
#include "Support/Dispatch/Deterministic.h"

namespace velmar {
namespace {

using platform::Value;
using platform::headless::HeadlessDesktop;

class SpaceRetrieversTest : public ::testing::Test {
protected:
    void SetUp() override { desktop.reset(); }
    void TearDown() override { desktop.reset(); }

    // Constructed before SetUp and destroyed after TearDown, so both resets run inside the
    // deterministic scope.
    dispatch::DeterministicScope deterministic;
    HeadlessDesktop& desktop = HeadlessDesktop::shared();
};

TEST_F(SpaceRetrieversTest, TheActiveWorkspacesAreTheSpaceOfEachDisplay) {
    // Removes the displays that are already there, which would otherwise add their own current
    // Space to the result.
    desktop.removeAllDisplays();
    desktop.addDisplay({.spaces = {{.id = 3}, {.id = 4}}});
    desktop.addDisplay({.frame = {1440, 0, 1440, 900}, .spaces = {{.id = 6}, {.id = 7}}, .currentSpace = 7});

    // The first display names no current Space and falls back to its first, 3; the second names 7.
    // Spaces 4 and 6 exist but are not showing.
    EXPECT_EQ(ActiveWorkspacesRetriever().activeWorkspaces(), (std::set<std::uint64_t>{3, 7}));
}

TEST_F(SpaceRetrieversTest, SkipsDisplayEntriesWithoutACurrentSpaceNumber) {
    // Six entries come back. The first two both give Space 5, and the rest have only an id64, no
    // current Space, no dictionary at all, or the number as a string.
    desktop.overrideDisplaySpaces([](const std::optional<Value>&) -> std::optional<Value> {
        Value::Dictionary current{{"ManagedSpaceID", Value(std::uint64_t{5})}};
        return Value(Value::List{
            Value(Value::Dictionary{{"Current Space", Value(current)}}),
            Value(Value::Dictionary{{"Current Space", Value(current)}}),  // the same Space twice
            Value(Value::Dictionary{{"Current Space", Value(Value::Dictionary{{"id64", Value(9)}})}}),
            Value(Value::Dictionary{{"Spaces", Value(Value::List{})}}),
            Value("not a display"),
            Value(Value::Dictionary{
                {"Current Space", Value(Value::Dictionary{{"ManagedSpaceID", Value("8")}})}}),
        });
    });
    // The duplicates merge in the set, and the string 8 is not converted to a number.
    EXPECT_EQ(ActiveWorkspacesRetriever().activeWorkspaces(), (std::set<std::uint64_t>{5}));

    // No answer at all from the platform gives an empty set.
    desktop.overrideDisplaySpaces([](const std::optional<Value>&) { return std::optional<Value>(); });
    EXPECT_TRUE(ActiveWorkspacesRetriever().activeWorkspaces().empty());
}

TEST_F(SpaceRetrieversTest, AWindowBelongsToTheSpacesThatHoldIt) {
    auto first = desktop.currentSpace();
    auto second = desktop.addSpace();
    auto pid = desktop.launch({.name = "Notes",
                               .windows = {{.title = "Everywhere", .label = "all", .allSpaces = true},
                                           {.title = "Second", .label = "second", .space = second}}});
    (void)pid;
    // One window is on all Spaces and the other on the second alone, so a retriever that reported
    // just the current Space would fail both checks.
    WindowWorkspacesRetriever retriever;

    auto everywhere = retriever.workspaces(desktop.windowLabelled("all"));
    // Compared as sets, so the order in which the Spaces are reported does not matter.
    EXPECT_EQ(std::set<std::uint64_t>(everywhere.begin(), everywhere.end()),
              (std::set<std::uint64_t>{first, second}));
    EXPECT_EQ(retriever.workspaces(desktop.windowLabelled("second")), (std::vector<std::uint64_t>{second}));
    // An id that belongs to no window gives an empty list.
    EXPECT_TRUE(retriever.workspaces(987654).empty());

    desktop.overrideWindowSpaces([](const std::optional<Value>&) { return std::optional<Value>(); });
    EXPECT_TRUE(retriever.workspaces(desktop.windowLabelled("second")).empty());
}

TEST_F(SpaceRetrieversTest, TheActiveApplicationIsKeptWhileThisApplicationIsActive) {
    auto self = desktop.currentApplicationPid();
    // Launching under this process's own pid makes the test's application the active one.
    desktop.launch({.pid = self, .name = "Velmar", .activate = true});
    ActiveApplicationRetriever retriever;

    // First asked while this application is active: nothing recorded.
    retriever.update();
    EXPECT_FALSE(retriever.activeApplication.has_value());

    auto mail = desktop.launch({.name = "Mail", .windows = {{.title = "Inbox"}}, .activate = true});
    // Lets the work queued by the launch finish before the retriever looks.
    dispatch::runUntilIdle();
    retriever.update();
    ASSERT_TRUE(retriever.activeApplication.has_value());
    EXPECT_EQ(retriever.activeApplication->processIdentifier(), mail);

    desktop.activate(self);
    dispatch::runUntilIdle();
    // This application is active again, so update() must leave the earlier answer, Mail, in place.
    // Overwriting or clearing it would lose the application the user came from.
    retriever.update();
    ASSERT_TRUE(retriever.activeApplication.has_value());
    EXPECT_EQ(retriever.activeApplication->processIdentifier(), mail);
}

}  // namespace
}  // namespace velmar
