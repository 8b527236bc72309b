#include "Platform/UI/Windows/Event.h"

#include <gtest/gtest.h>

#include <chrono>

#include "Platform/Events/KeyCodes.h"
#include "Platform/Headless/HeadlessTestFixture.h"

namespace platform::headless {
namespace {

namespace ev = platform::events;

class EventKinds : public HeadlessDesktopTest {};

// The toolkit takes the window server's key and mouse events as they are, kind and all; the kinds
// only a window sees (crossings, cursor updates, scrolling) never come from the window server.
TEST_F(EventKinds, TheToolkitTakesEachKindTheWindowServerDeliversAndNamesEveryKind) {
    struct Case {
        ev::EventType type;
        const char* name;
        bool reachesTheToolkit;
    };
    const Case cases[] = {
        {ev::EventType::null, "null", false},
        {ev::EventType::leftMouseDown, "leftMouseDown", true},
        {ev::EventType::leftMouseUp, "leftMouseUp", true},
        {ev::EventType::rightMouseDown, "rightMouseDown", true},
        {ev::EventType::rightMouseUp, "rightMouseUp", true},
        {ev::EventType::mouseMoved, "mouseMoved", true},
        {ev::EventType::leftMouseDragged, "leftMouseDragged", true},
        {ev::EventType::rightMouseDragged, "rightMouseDragged", false},
        {ev::EventType::mouseEntered, "mouseEntered", false},
        {ev::EventType::mouseExited, "mouseExited", false},
        {ev::EventType::keyDown, "keyDown", true},
        {ev::EventType::keyUp, "keyUp", true},
        {ev::EventType::flagsChanged, "flagsChanged", true},
        {ev::EventType::cursorUpdate, "cursorUpdate", false},
        {ev::EventType::scrollWheel, "scrollWheel", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ev::typeName(c.type), c.name);
        const auto taken = ui::Event::from(ev::makeEvent(c.type));
        ASSERT_EQ(taken.has_value(), c.reachesTheToolkit);
        if (taken) {
            EXPECT_EQ(taken->type(), c.type);
            EXPECT_EQ(taken->description().rfind(c.name, 0), 0u) << taken->description();
        }
    }
}

// A key event the toolkit takes from the window server is that event: its flags, key code, typed
// text and the time it happened come through unchanged, however late the toolkit sees it.
TEST_F(EventKinds, AKeyEventTakenFromTheWindowServerKeepsWhatTheServerSaid) {
    struct Case {
        const char* name;
        ev::EventType type;
        ev::KeyCode keyCode;
        ev::EventFlags flags;
        const char* typed;       // what the server's event carries
        const char* characters;  // what the toolkit's event says
    };
    const Case cases[] = {
        {"typed text", ev::EventType::keyDown, ev::keys::a, ev::maskShift, "ß", "ß"},
        {"no text: the key's", ev::EventType::keyDown, ev::keys::a, ev::maskShift, "", "A"},
        {"key up", ev::EventType::keyUp, ev::keys::tab, ev::maskCommand, "", "\t"},
        {"modifier change", ev::EventType::flagsChanged, 0, ev::maskCommand | ev::maskAlternate, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ev::Event source = ev::makeEvent(c.type);
        source.setKeyCode(c.keyCode);
        source.setFlags(c.flags);
        source.setCharacters(c.typed);
        dispatch::advance(dispatch::seconds(1.5));

        const auto taken = ui::Event::from(source);
        ASSERT_TRUE(taken.has_value());
        EXPECT_EQ(taken->type(), c.type);
        EXPECT_EQ(taken->keyCode(), c.keyCode);
        EXPECT_EQ(taken->modifierFlags(), c.flags);
        EXPECT_EQ(taken->characters(), c.characters);
        EXPECT_EQ(taken->cgEvent().timestamp(), source.timestamp());
        EXPECT_DOUBLE_EQ(taken->timestamp(),
                         std::chrono::duration<double>(source.timestamp().time_since_epoch()).count());
    }
}

}  // namespace
}  // namespace platform::headless
