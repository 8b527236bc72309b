/*
 * Drives the input path of the headless desktop from both ends: events posted by the program and
 * keys pressed on the simulated keyboard. Tests then look at the current space, the posted events
 * and the input outcomes that the desktop records. Notifications and events for this program
 * itself arrive only once settle() has run, so several tests check the state both before and after
 * it. The last part is a table test of key names.
 */
#include "Platform/Events/Event.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Platform/Events/EventTap.h"
#include "Platform/Events/KeyCodes.h"
#include "Platform/Headless/HeadlessTestFixture.h"
#include "Platform/Screen/Screen.h"
#include "Platform/WindowServer/Spaces.h"
#include "Platform/Workspace/NotificationCenter.h"

namespace platform::headless {
namespace {

namespace ev = platform::events;

class EventTest : public HeadlessDesktopTest {
protected:
    // Posts what a space switch posts: the mouse to a point, then Control plus an arrow key.
    static void postSpaceStep(ev::KeyCode arrow, Point at) {
        // All three events are made before the first is posted, so the key events carry the
        // pointer's earlier location, not the point passed in.
        auto move = ev::createMouseEvent(ev::EventType::mouseMoved, at, ev::MouseButton::left);
        auto down = ev::createKeyboardEvent(arrow, true);
        auto up = ev::createKeyboardEvent(arrow, false);
        // Only the press carries Control; the release is posted with no flags, which the first
        // test checks.
        down->setFlags(down->flags() | ev::maskControl);
        ev::post(ev::TapLocation::hid, *move);
        ev::post(ev::TapLocation::hid, *down);
        ev::post(ev::TapLocation::hid, *up);
    }
    // Call this after settling any setup switches, or their announcements are counted too.
    void countSpaceChanges() {
        token = workspace::notificationCenter().addObserver(
            std::string(workspace::notifications::activeSpaceDidChange), std::nullopt,
            [this](const workspace::Notification&) { ++spaceChanges; });
    }
    // Returns a copy, so input sent later does not alter what a test is examining.
    std::vector<InputOutcome> outcomes() const { return desktop.records().inputOutcomes; }

    workspace::NotificationCenter::ObserverToken token;
    int spaceChanges = 0;
};

TEST_F(EventTest, ControlArrowsPostedByTheProgramSwitchTheSpaceAndAnnounceIt) {
    SpaceID two = desktop.addSpace();
    SpaceID three = desktop.addSpace();
    // Starting on the rightmost of three spaces leaves room for two steps left. The switch is
    // settled before counting begins, so it is not part of the count.
    desktop.switchToSpace(three);
    settle();
    countSpaceChanges();

    postSpaceStep(ev::keys::leftArrow, {100, 100});
    postSpaceStep(ev::keys::leftArrow, {100, 100});
    EXPECT_EQ(desktop.currentSpace(), desktop.spaces().front());
    // The space has already changed, but its announcement is still waiting for settle().
    EXPECT_EQ(spaceChanges, 0);
    settle();
    EXPECT_EQ(spaceChanges, 2);
    postSpaceStep(ev::keys::leftArrow, {100, 100});  // no space further left
    postSpaceStep(ev::keys::rightArrow, {100, 100});
    settle();
    EXPECT_EQ(desktop.currentSpace(), two);
    // The step against the left end announces nothing, so only the step right adds to the earlier
    // 2.
    EXPECT_EQ(spaceChanges, 3);

    auto posted = desktop.records().postedEvents;
    // Four steps of three events each. The step that found no space is recorded as well, and
    // indexes 0 to 2 are the first step's move, press and release.
    ASSERT_EQ(posted.size(), 12u);
    EXPECT_EQ(posted[0].event.type(), ev::EventType::mouseMoved);
    EXPECT_EQ(posted[1].event.keyCode(), 123);
    EXPECT_EQ(posted[1].event.flags() & ev::maskControl, ev::maskControl);
    EXPECT_EQ(posted[2].event.type(), ev::EventType::keyUp);
    EXPECT_EQ(posted[2].event.flags(), 0u);
    EXPECT_EQ(posted[0].tap, ev::TapLocation::hid);
}

TEST_F(EventTest, TheSwitchActsOnTheDisplayUnderTheMouse) {
    // The frame starts at x 1440, so the point at x 1500 used below lies on this display. Its
    // current space is left unset; ending on 51 after one step right shows that it began on 50.
    std::string external = desktop.addDisplay({.identifier = "External",
                                               .frame = Rect(1440, 0, 1920, 1080),
                                               .spaces = {{.id = 50}, {.id = 51}},
                                               .currentSpace = {}});
    SpaceID mainSpace = desktop.currentSpace();
    // The external display's left edge in global display coordinates.
    postSpaceStep(ev::keys::rightArrow, {1500, 100});
    EXPECT_EQ(desktop.currentSpace(external), 51u);
    EXPECT_EQ(desktop.currentSpace(), mainSpace);
    // Global y 100 is screen y 800, as 900 - 100 on the primary display. The external display's
    // own height of 1080 plays no part.
    EXPECT_EQ(screen::mouseLocation(), (Point{1500, 800}));
}

TEST_F(EventTest, ASwitchThatTakesTimeHappensWhenItsTimeComes) {
    SpaceID two = desktop.addSpace();
    desktop.setSpaceSwitchDelay(dispatch::seconds(0.3));
    postSpaceStep(ev::keys::rightArrow, {10, 10});
    // At 0.2 of the 0.3 seconds nothing has happened yet. The further 0.1 just reaches the delay,
    // and that is enough for the switch.
    advance(0.2);
    EXPECT_NE(desktop.currentSpace(), two);
    advance(0.1);
    EXPECT_EQ(desktop.currentSpace(), two);
}

TEST_F(EventTest, ArrowsWithoutControlReachTheActiveApplication) {
    auto app = launchApp("Safari", {"Docs"});
    SpaceID before = desktop.currentSpace();
    // Gives the arrows a space to move to; with a single space, an unchanged current space would
    // prove nothing.
    desktop.addSpace();
    desktop.tapKey(ev::keys::rightArrow);
    // Control together with Command is not the space shortcut on the headless desktop.
    desktop.tapKey(ev::keys::rightArrow, ev::maskControl | ev::maskCommand);
    EXPECT_EQ(desktop.currentSpace(), before);
    auto seen = outcomes();
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen[0].kind, InputOutcome::Kind::application);
    EXPECT_EQ(seen[0].pid, app.pid);
    EXPECT_EQ(seen[0].window, app.windows[0]);
}

// The assertions follow the key calls without a settle(), so they rely on each event having passed
// the tap by the time its call returns.
TEST_F(EventTest, TapsSeeKeysFirstOnTheInputQueueAndMaySwallowOrChangeThem) {
    auto app = launchApp("Safari", {"Docs"});
    std::vector<std::string> seen;
    bool onInputQueue = true;
    auto tap = ev::EventTap::create(
        ev::TapLocation::session, ev::maskKeyboard, [&](const ev::Event& event) -> std::optional<ev::Event> {
            // Accumulates over all calls, so one call on a wrong thread or queue leaves it false
            // for good.
            onInputQueue = onInputQueue && !dispatch::isMainThread() &&
                           dispatch::currentQueueLabel() == "platform.eventTap";
            // Noted before any change is made, which is why the list below shows "a" although the
            // application receives "b".
            seen.push_back(event.description());
            // Pressing Command also sends flagsChanged, but with the Command bit set, so only the
            // release matches.
            if (event.type() == ev::EventType::flagsChanged && (event.flags() & ev::maskCommand) == 0) {
                return std::nullopt;  // the release of Command
            }
            // The key code of "a" is 0, which is also the default in an event that has no key. The
            // keyboard mask keeps mouse events, which would match as well, away from this check.
            if (event.keyCode() == ev::keys::a) {
                // The event arrives as const, so a copy is altered; flags and timestamp carry
                // over.
                ev::Event changed = event;
                changed.setKeyCode(ev::keys::b);
                return changed;
            }
            return event;
        });
    desktop.pressModifiers(ev::maskCommand);
    desktop.tapKey(ev::keys::tab);
    desktop.releaseModifiers(ev::maskCommand);
    desktop.tapKey(ev::keys::a);

    EXPECT_TRUE(onInputQueue);
    EXPECT_THAT(seen, ::testing::ElementsAre(
                          "flagsChanged keyCode=55 (command) flags=0x100000",
                          "keyDown keyCode=48 (tab) flags=0x100000", "keyUp keyCode=48 (tab) flags=0x100000",
                          "flagsChanged keyCode=55 (command) flags=0x0", "keyDown keyCode=0 (a) flags=0x0",
                          "keyUp keyCode=0 (a) flags=0x0"));
    auto result = outcomes();
    // Two modifier changes, two events for tab and two for "a". A swallowed event still leaves an
    // outcome, so index 3 is the release of Command and index 4 the press of "a", delivered as
    // "b".
    ASSERT_EQ(result.size(), 6u);
    EXPECT_EQ(result[3].kind, InputOutcome::Kind::swallowed);
    EXPECT_EQ(result[4].kind, InputOutcome::Kind::application);
    EXPECT_EQ(result[4].event.keyCode(), ev::keys::b);
    EXPECT_EQ(result[4].pid, app.pid);
}

TEST_F(EventTest, DisabledAndReleasedTapsSeeNothing) {
    int calls = 0;
    auto counting = [&](const ev::Event& event) -> std::optional<ev::Event> {
        ++calls;
        return event;
    };
    // A tapped key sends a press and a release; the mask lets only the press through, so one tap
    // counts once.
    auto keysOnly = ev::EventTap::create(ev::TapLocation::hid, ev::maskOf(ev::EventType::keyDown), counting);
    desktop.tapKey(ev::keys::space);
    EXPECT_EQ(calls, 1);
    keysOnly->setEnabled(false);
    desktop.tapKey(ev::keys::space);
    // Enabled again before being released, so the silence that follows is due to the release and
    // not to the disabled state.
    keysOnly->setEnabled(true);
    keysOnly.reset();
    desktop.tapKey(ev::keys::space);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(desktop.liveEventTapCount(), 0u);
}

TEST_F(EventTest, ModifierFlagsFollowTheKeysHeld) {
    EXPECT_EQ(ev::currentModifierFlags(), 0u);
    desktop.pressModifiers(ev::maskCommand | ev::maskShift);
    EXPECT_EQ(ev::currentModifierFlags(), ev::maskCommand | ev::maskShift);
    // Both Command keys are now down. The flag follows the set of held keys, so it clears only
    // when the last of the two goes up.
    desktop.pressKey(ev::keys::rightCommand);
    desktop.releaseKey(ev::keys::command);
    EXPECT_EQ(ev::currentModifierFlags(), ev::maskCommand | ev::maskShift);  // the right one is still down
    desktop.releaseKey(ev::keys::rightCommand);
    desktop.releaseModifiers(ev::maskShift);
    EXPECT_EQ(ev::currentModifierFlags(), 0u);
    EXPECT_EQ(desktop.modifierFlags(), 0u);
}

TEST_F(EventTest, TypedTextReachesThisApplicationOnTheMainRunLoop) {
    // Launching an application under this process's own pid makes the typed keys come to the
    // handler below.
    ApplicationSpec self;
    self.name = "Velmar";
    self.pid = desktop.currentApplicationPid();
    desktop.launch(self);
    std::string typed;
    std::vector<ev::EventFlags> flags;
    desktop.setCurrentApplicationEventHandler([&](const ev::Event& event) {
        EXPECT_TRUE(dispatch::isMainThread());
        if (event.type() == ev::EventType::keyDown) {
            typed += event.characters();
            flags.push_back(event.flags());
        }
    });
    desktop.typeText("Hi é!");
    // The handler runs on the main run loop, so nothing has arrived until settle() lets it run.
    EXPECT_EQ(typed, "");
    settle();
    EXPECT_EQ(typed, "Hi é!");
    // The capital H needs Shift and the following "i" does not, so Shift is pressed and released
    // around single characters.
    EXPECT_EQ(flags.front(), ev::maskShift);
    EXPECT_EQ(flags[1], 0u);
    EXPECT_EQ(ev::currentModifierFlags(), 0u);
}

TEST_F(EventTest, EventsAreMadeAtTheMouseAndOnlyMouseTypesMakeMouseEvents) {
    // moveMouse() takes screen coordinates, with y counted upwards, unlike event locations.
    desktop.moveMouse({100, 200});
    auto event = ev::createEvent();
    // Screen point (100, 200) on a 900-high primary display is (100, 700) in global coordinates.
    EXPECT_EQ(event->location(), (Point{100, 700}));
    EXPECT_FALSE(ev::createMouseEvent(ev::EventType::keyDown, {0, 0}, ev::MouseButton::left));
    auto key = ev::createKeyboardEvent(ev::keys::leftArrow, true);
    EXPECT_EQ(key->flags(), 0u);
    EXPECT_EQ(key->type(), ev::EventType::keyDown);
}

// A code of nullopt means that the name must not be found. Since 0 is the real code of "a", an
// unknown name cannot be reported as 0.
struct KeyNameCase {
    // Kept apart from the name because GoogleTest allows only letters, digits and underscores in
    // test names, which rules out "/" and the empty string.
    const char* label;  // the test's name
    const char* name;
    std::optional<ev::KeyCode> code;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// KeyNameCase. Without it, failures would print the struct as raw bytes.
void PrintTo(const KeyNameCase& c, std::ostream* os) {
    *os << c.label;
}

class KeyNames : public ::testing::TestWithParam<KeyNameCase> {};

TEST_P(KeyNames, NameTheirKeys) {
    EXPECT_EQ(ev::keyCodeNamed(GetParam().name), GetParam().code);
}

// Names match by exact case: "a" and "tab" are known, "A" and "Tab" are not. Labels must be unique
// within the suite.
INSTANTIATE_TEST_SUITE_P(Keyboard,
                         KeyNames,
                         ::testing::Values(KeyNameCase{"tab", "tab", 48},
                                           KeyNameCase{"command", "command", 55},
                                           KeyNameCase{"a", "a", 0},
                                           KeyNameCase{"z", "z", 6},
                                           KeyNameCase{"digit7", "7", 26},
                                           KeyNameCase{"left", "left", 123},
                                           KeyNameCase{"right", "right", 124},
                                           KeyNameCase{"end", "end", 119},
                                           KeyNameCase{"pageDown", "pageDown", 121},
                                           KeyNameCase{"escape", "escape", 53},
                                           KeyNameCase{"slash", "/", 44},
                                           KeyNameCase{"capitalA", "A", std::nullopt},
                                           KeyNameCase{"capitalisedTab", "Tab", std::nullopt},
                                           KeyNameCase{"empty", "", std::nullopt}),
                         [](const ::testing::TestParamInfo<KeyNameCase>& info) {
                             return std::string(info.param.label);
                         });

}  // namespace
}  // namespace platform::headless
