#include "Platform/UI/Windows/Event.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace platform::headless
