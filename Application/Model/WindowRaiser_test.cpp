/*
 * Drives raises on a simulated desktop and checks what the raiser does to it: attribute writes,
 * performed actions, front-process calls, posted keys and mouse moves, and the space shown
 * afterwards. The tests mostly follow one path: launch applications, build a Window record with or
 * without its element, queue a raise, let the queues run with settle(), then read the desktop's
 * records. Raises that wait for a space are moved on by switching spaces or by advancing virtual
 * time. The fixture holds the raiser that these tests share, so resetting that pointer is how one
 * test releases it while work is still queued.
 */
#include "Application/Model/WindowRaiser.h"

#include <gtest/gtest.h>

#include "Application/Model/ShowTabAction.h"
#include "Application/Testing/CountingAPIDisabledListener.h"
#include "Application/Testing/RecordBuilders.h"
#include "Platform/Events/Event.h"
#include "Platform/Headless/HeadlessTestFixture.h"
#include "Platform/Workspace/NotificationCenter.h"
#include "Support/Logging/NullLogger.h"

namespace velmar {
namespace {

namespace ax = platform::ax;
namespace events = platform::events;
using platform::Value;
using platform::WindowNumber;
using platform::headless::SpaceID;

// Fixture with a raiser on a concurrent queue of its own, the accessibility listener it reports
// to, and helpers that reduce the desktop's records to counts and short strings.
class WindowRaiserTest : public platform::headless::HeadlessDesktopTest {
protected:
    void SetUp() override {
        // The hook returns the proper value unchanged and only counts the queries, so a test can
        // prove that a raise finished without looking up the window's spaces.
        desktop.overrideWindowSpaces([this](std::optional<Value> proper) {
            ++windowSpaceCalls;
            return proper;
        });
    }

    // Builds the record from the desktop's present state, so the window must still exist when this
    // is called. Without the element, the raiser has to find the window by its number.
    Window recordOf(WindowNumber window, bool withElement) {
        Window record =
            testing::makeWindow(desktop.window(window)->pid, window, desktop.window(window)->title);
        if (!withElement) {
            record.element.reset();
        }
        return record;
    }

    // "AXRaise" actions performed on the window, and front-process calls with option 1.
    int raisesOf(WindowNumber window) {
        int count = 0;
        for (const auto& action : desktop.records().performedActions) {
            // The element is compared as well as the action, so a raise of a sibling window in the
            // same application does not count.
            count += action.action == "AXRaise" && action.element == windowElement(window) ? 1 : 0;
        }
        return count;
    }
    // Key events posted by the program: "123^" for key-down with Control, "123v" for key-up without.
    std::vector<std::string> postedKeys() {
        std::vector<std::string> keys;
        for (const auto& posted : desktop.records().postedEvents) {
            const auto& event = posted.event;
            if (event.type() == events::EventType::keyDown || event.type() == events::EventType::keyUp) {
                const bool control = (event.flags() & events::maskControl) != 0;
                // A key-down of 123 with Control held gives "123^+ctrl" and its key-up without
                // Control gives "123v", so comparing the list checks order, direction and modifier
                // together.
                keys.push_back(std::to_string(event.keyCode()) +
                               (event.type() == events::EventType::keyDown ? "^" : "v") +
                               (control ? "+ctrl" : ""));
            }
        }
        return keys;
    }
    std::size_t postedMouseMoves() {
        std::size_t count = 0;
        for (const auto& posted : desktop.records().postedEvents) {
            count += posted.event.type() == events::EventType::mouseMoved ? 1 : 0;
        }
        return count;
    }

    int windowSpaceCalls = 0;
    // The listener, the API and the raiser are initialised in the order they are declared, and
    // each takes the one before it, so this order must stay.
    std::shared_ptr<testing::CountingAPIDisabledListener> listener =
        std::make_shared<testing::CountingAPIDisabledListener>();
    std::shared_ptr<AccessibilityAPI> api =
        std::make_shared<AccessibilityAPI>(listener, std::make_shared<logging::NullLogger>());
    std::shared_ptr<WindowRaiser> raiser =
        std::make_shared<WindowRaiser>(dispatch::Queue::concurrent("MixedListSwitcher.raiserQueue"), api);
};

// The shortest path: the record carries its element, so neither a lookup by number nor a space
// query is needed.
TEST_F(WindowRaiserTest, AWindowWithItsElementIsRaisedAtOnceWithoutAskingForSpaces) {
    auto app = launchApp("Editor", {"A", "B"});
    launchApp("Other", {"X"});
    // Launching applications leaves records too; clearing them here makes the exact lists below
    // describe the raise alone.
    desktop.clearRecords();
    raiser->raise(recordOf(app.windows[1], true));
    EXPECT_EQ(raisesOf(app.windows[1]), 0) << "the raise runs on the raiser's queue";
    settle();

    const auto records = desktop.records();
    std::vector<std::string> writes;
    for (const auto& write : records.attributeWrites) {
        EXPECT_EQ(write.value, Value(true));
        writes.push_back(write.attribute);
    }
    // The comparison is ordered, so the three writes must come in this sequence. "AXRaise" appears
    // here as an attribute write, while raisesOf counts it as a performed action; a raise does
    // both.
    EXPECT_EQ(writes, (std::vector<std::string>{"AXMainWindow", "AXMain", "AXRaise"}));
    EXPECT_EQ(raisesOf(app.windows[1]), 1);
    ASSERT_EQ(records.frontProcessCalls.size(), 1u);
    EXPECT_EQ(records.frontProcessCalls[0].pid, app.pid);
    EXPECT_EQ(records.frontProcessCalls[0].options, 1u);
    EXPECT_EQ(desktop.frontmostPid(), app.pid);
    EXPECT_EQ(windowSpaceCalls, 0);
}

// Only the element is missing; the window is on the shown space, so the lookup by number succeeds
// and the path for other spaces is not entered.
TEST_F(WindowRaiserTest, AWindowWithoutElementFoundByNumberIsRaisedWithoutSpaces) {
    auto app = launchApp("Editor", {"A", "B"});
    raiser->raise(recordOf(app.windows[1], false));
    settle();
    EXPECT_EQ(raisesOf(app.windows[1]), 1);
    EXPECT_EQ(windowSpaceCalls, 0);
}

TEST_F(WindowRaiserTest, AWindowOnTheShownSpaceThatCannotBeFoundIsNotRaised) {
    auto app = launchApp("Editor", {"A"});
    // With the window list empty and no main window, the lookup by number has nothing to match,
    // although the window itself is still on the shown space.
    desktop.setApplicationAttribute(app.pid, "AXWindows", Value(Value::List{}));
    desktop.setApplicationAttribute(app.pid, "AXMainWindow", std::nullopt);
    desktop.clearRecords();
    raiser->raise(recordOf(app.windows[0], false));
    settle();
    EXPECT_EQ(raisesOf(app.windows[0]), 0);
    EXPECT_TRUE(desktop.records().postedEvents.empty());
    EXPECT_TRUE(desktop.records().frontProcessCalls.empty());
}

// The number of key presses is the distance between the two positions in the display's list of
// spaces. A window at index 0 with index 2 shown takes two presses of 123; a window at index 3
// with index 0 shown takes three of 124.
TEST_F(WindowRaiserTest, AWindowSpacesAwayIsReachedByOneKeyPressPerSpaceThenRaised) {
    struct Case {
        int windowSpace;
        int shownSpace;
        std::string key;
        int steps;
    };
    for (const Case& c : {Case{0, 2, "123", 2}, Case{0, 3, "123", 3}, Case{3, 0, "124", 3}}) {
        SCOPED_TRACE(c.key + " x" + std::to_string(c.steps));
        // Each case starts from a fresh desktop, so that spaces, windows and the shown space of
        // the case before cannot alter the distance.
        desktop.reset();
        // A braced list is evaluated from left to right, so the first entry is the original space
        // and the others follow in the order they were added; the case's indexes rely on that.
        std::vector<SpaceID> spaces = {desktop.spaces().front(), desktop.addSpace(), desktop.addSpace(),
                                       desktop.addSpace()};
        auto app = launchApp("Editor", {"Here"});
        auto away = openWindow(app.pid, "Away", spaces[static_cast<std::size_t>(c.windowSpace)]);
        desktop.switchToSpace(spaces[static_cast<std::size_t>(c.shownSpace)]);
        settle();
        // Dropping the records of the setup leaves just the events the raise posts, which the
        // exact key list needs.
        desktop.clearRecords();

        raiser->raise(recordOf(away, false));
        settle();
        std::vector<std::string> expected;
        for (int i = 0; i < c.steps; ++i) {
            // One press is a key-down with Control and a key-up without it, so three steps give
            // six entries.
            expected.push_back(c.key + "^+ctrl");
            expected.push_back(c.key + "v");
        }
        EXPECT_EQ(postedKeys(), expected);
        EXPECT_EQ(postedMouseMoves(), static_cast<std::size_t>(c.steps))
            << "the moves back come 0.01 s later";
        EXPECT_EQ(desktop.currentSpace(), spaces[static_cast<std::size_t>(c.windowSpace)]);
        EXPECT_EQ(raisesOf(away), 1) << "raised once the display shows the window's space";
        // Each step moves the mouse twice, the second time after a delay: three steps show three
        // moves before this advance and six after it.
        advance(0.01);
        EXPECT_EQ(postedMouseMoves(), static_cast<std::size_t>(2 * c.steps));
    }
}

TEST_F(WindowRaiserTest, WaitsThroughOtherSpacesAndRaisesOnceAtTheTargetSpace) {
    std::vector<SpaceID> spaces = {desktop.spaces().front(), desktop.addSpace(), desktop.addSpace()};
    auto app = launchApp("Editor", {"Here"});
    auto away = openWindow(app.pid, "Away", spaces[2]);
    settle();
    // With no display list the raiser cannot work out a distance, so it only waits, and the test
    // decides by hand which spaces are shown and when.
    desktop.overrideDisplaySpaces(
        [](std::optional<Value>) { return std::optional<Value>(); });  // no distance

    raiser->raise(recordOf(away, false));
    settle();
    desktop.switchToSpace(spaces[1]);
    settle();
    EXPECT_EQ(raisesOf(away), 0) << "another space: still waiting";
    desktop.switchToSpace(spaces[2]);
    settle();
    EXPECT_EQ(raisesOf(away), 1);

    // Leaving the target space and coming back would raise the window again if the handler were
    // still registered; the count would then be 2.
    desktop.switchToSpace(spaces[0]);
    desktop.switchToSpace(spaces[2]);
    settle();
    EXPECT_EQ(raisesOf(away), 1) << "later space changes raise nothing";
}

// A display list that exists but lacks the shown space gives no starting position, so no distance
// can be counted. The raise must still wait, since the user may switch by hand.
TEST_F(WindowRaiserTest, WithoutADistanceNoKeyIsPostedButTheRaiseFollowsTheUsersSwitch) {
    std::vector<SpaceID> spaces = {desktop.spaces().front(), desktop.addSpace()};
    auto app = launchApp("Editor", {"Here"});
    auto away = openWindow(app.pid, "Away", spaces[1]);
    settle();
    // The display's list lacks the space it shows.
    desktop.overrideDisplaySpaces([&](const std::optional<Value>& proper) -> std::optional<Value> {
        Value::List displays = *proper->asList();
        Value::Dictionary display = *displays[0].asDictionary();
        Value::List kept;
        for (const Value& space : *display.at("Spaces").asList()) {
            // Only the shown space is dropped; the target stays in the list, so it is the start of
            // the distance that is missing and not its end.
            if (space.find("ManagedSpaceID")->numberAs<SpaceID>() != spaces[0]) {
                kept.push_back(space);
            }
        }
        // insert_or_assign replaces the list already stored under the key, where a plain insert
        // would leave the old one in place.
        display.insert_or_assign("Spaces", Value(kept));
        displays[0] = Value(display);
        return Value(displays);
    });
    desktop.clearRecords();
    raiser->raise(recordOf(away, false));
    settle();
    EXPECT_TRUE(postedKeys().empty());

    // One second is well inside the five-second time-out, so the raise is still waiting when the
    // switch comes.
    advance(1.0);
    desktop.switchToSpace(spaces[1]);  // the user switches within the time-out
    settle();
    EXPECT_EQ(raisesOf(away), 1);
}

TEST_F(WindowRaiserTest, ARaiseThatNeverSeesItsSpaceIsGivenUpAfterTheTimeOut) {
    std::vector<SpaceID> spaces = {desktop.spaces().front(), desktop.addSpace()};
    auto app = launchApp("Editor", {"Here"});
    auto away = openWindow(app.pid, "Away", spaces[1]);
    settle();
    desktop.overrideDisplaySpaces(
        [](std::optional<Value>) { return std::optional<Value>(Value(Value::List{})); });
    // The count is taken before the raise and compared relatively, because other code may have
    // observers registered at the same notification center.
    const auto observers = platform::workspace::notificationCenter().observerCount();
    raiser->raise(recordOf(away, false));
    settle();
    EXPECT_EQ(platform::workspace::notificationCenter().observerCount(), observers + 1) << "waiting";

    // Time advances by exactly the time-out, so the raise has to be given up at that moment and
    // its observer removed, not at some later space change.
    advance(dispatch::toSeconds(WindowRaiser::spaceChangeTimeout));
    EXPECT_EQ(platform::workspace::notificationCenter().observerCount(), observers) << "given up";
    desktop.switchToSpace(spaces[1]);  // much later, the user brings the space up for another reason
    settle();
    EXPECT_EQ(raisesOf(away), 0) << "no surprise raise long after the choice";
}

// The caller learns, once, whether anything came to the front: at once for a window at hand, after
// the wait for a space that never shows.
TEST_F(WindowRaiserTest, EveryRaiseSaysOnceWhetherItBroughtItsApplicationForward) {
    // Collecting the answers in a vector checks their number as well as their value: a second call
    // would make {true, true} and fail the comparison.
    std::vector<bool> told;
    auto tell = [&told](bool raised) { told.push_back(raised); };
    auto app = launchApp("Editor", {"Here"});
    raiser->raise(recordOf(app.windows[0], true), tell);
    settle();
    EXPECT_EQ(told, std::vector<bool>{true});

    auto gone = launchApp("Gone", {"Left"});
    // The record is built before the application quits, because recordOf reads the window from the
    // desktop and would find none afterwards.
    const Window left = recordOf(gone.windows[0], true);
    desktop.quit(gone.pid);
    settle();
    told.clear();
    raiser->raise(left, tell);
    settle();
    EXPECT_EQ(told, std::vector<bool>{false}) << "the window's application is gone";

    std::vector<SpaceID> spaces = {desktop.spaces().front(), desktop.addSpace()};
    auto away = openWindow(app.pid, "Away", spaces[1]);
    settle();
    desktop.overrideDisplaySpaces(
        [](std::optional<Value>) { return std::optional<Value>(Value(Value::List{})); });
    told.clear();
    raiser->raise(recordOf(away, false), tell);
    settle();
    EXPECT_TRUE(told.empty()) << "still waiting for the space";
    // The answer for a space that never shows comes from the time-out alone; nothing on the
    // desktop has changed by then.
    advance(dispatch::toSeconds(WindowRaiser::spaceChangeTimeout));
    EXPECT_EQ(told, std::vector<bool>{false});
    // Showing the space after the raise was given up must not call the callback a second time.
    desktop.switchToSpace(spaces[1]);
    settle();
    EXPECT_EQ(told, std::vector<bool>{false}) << "told once";
}

TEST_F(WindowRaiserTest, AWindowOnNoSpaceEndsTheRaiseQuietly) {
    auto app = launchApp("Editor", {"Here"});
    desktop.setApplicationAttribute(app.pid, "AXWindows", Value(Value::List{}));
    desktop.setApplicationAttribute(app.pid, "AXMainWindow", std::nullopt);
    // The window is reported to be on no space at all, so there is no space to wait for. The raise
    // must end without leaving an observer behind.
    desktop.overrideWindowSpaces(
        [](std::optional<Value>) { return std::optional<Value>(Value(Value::List{})); });
    const auto observers = platform::workspace::notificationCenter().observerCount();
    desktop.clearRecords();
    raiser->raise(recordOf(app.windows[0], false));
    settle();
    EXPECT_EQ(platform::workspace::notificationCenter().observerCount(), observers);
    EXPECT_TRUE(desktop.records().postedEvents.empty());
    EXPECT_EQ(raisesOf(app.windows[0]), 0);
}

TEST_F(WindowRaiserTest, SpaceIdentifiersBeyond32BitsAreNotNarrowed) {
    // The value is 2^40 + 7. Cut to 32 bits it would be 7, which is neither of the two spaces
    // here, so a narrowed identifier would never match the shown space.
    const SpaceID big = (SpaceID{1} << 40) + 7;
    // The default display goes, so that the desktop holds only the two spaces whose identifiers
    // this test chooses.
    desktop.removeAllDisplays();
    platform::headless::DisplaySpec display;
    display.spaces = {platform::headless::SpaceSpec{.id = 1}, platform::headless::SpaceSpec{.id = big}};
    desktop.addDisplay(display);
    auto app = launchApp("Editor", {"Here"});
    auto away = openWindow(app.pid, "Away", big);
    settle();
    raiser->raise(recordOf(away, false));
    settle();
    EXPECT_EQ(desktop.currentSpace(), big);
    EXPECT_EQ(raisesOf(away), 1);
}

TEST_F(WindowRaiserTest, AReleasedRaiserRaisesNothing) {
    auto app = launchApp("Editor", {"A"});
    raiser->raise(recordOf(app.windows[0], true));
    // The raise is queued but has not run yet. The queued work holds the raiser weakly, so this
    // reset destroys it and the work finds nothing to raise with when settle() runs it.
    raiser.reset();
    settle();
    EXPECT_EQ(raisesOf(app.windows[0]), 0);
}

// With the permission revoked, even a window with its element must not bring its application
// forward. The listener hears of it once for the whole raise, and on the main thread.
TEST_F(WindowRaiserTest, LosingThePermissionReportsOnceAndBringsNothingToTheFront) {
    auto app = launchApp("Editor", {"A"});
    desktop.revokeAccessibility();
    desktop.clearRecords();
    raiser->raise(recordOf(app.windows[0], true));
    settle();
    EXPECT_EQ(listener->count, 1);
    EXPECT_EQ(listener->offMainThread, 0);
    EXPECT_TRUE(desktop.records().frontProcessCalls.empty());
    EXPECT_TRUE(desktop.records().performedActions.empty());
}

TEST_F(WindowRaiserTest, ShowTabActionPressesTheTabsElement) {
    auto app = launchApp("Browser", {"Tabs"});
    ShowTabAction action{dispatch::Queue::concurrent("MixedListSwitcher.showTabActionQueue"), api, raiser};
    desktop.clearRecords();
    // press is called directly and checked without settle(), so the action has to be performed
    // before the call returns.
    action.press(Tab{windowElement(app.windows[0]), "A tab"});
    ASSERT_EQ(desktop.records().performedActions.size(), 1u);
    EXPECT_EQ(desktop.records().performedActions[0].action, "AXPress");
}

}  // namespace
}  // namespace velmar
