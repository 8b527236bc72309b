/*
 * Works out a space switch from the window server's display-spaces list and carries it out with
 * synthetic mouse and keyboard events. Both lookups, spacesDistance and switchPoint, start from
 * the list that spacesOfDisplay finds and leave it unchanged. Their results fit what switchSpace
 * takes: a step count, a direction and a point. No state is kept between calls, so the answers are
 * as current as the list passed in.
 */
#include "Application/Model/WorkspaceSwitcher.h"

#include "Platform/Events/Event.h"
#include "Platform/WindowServer/WindowList.h"
#include "Support/Dispatch/Queue.h"

namespace velmar {

namespace windowserver = platform::windowserver;
namespace events = platform::events;

namespace {

// The "Spaces" list of the first entry of the display-spaces list that names the display.
const platform::Value::List* spacesOfDisplay(std::string_view display, const platform::Value& displaySpaces) {
    const platform::Value::List* displays = displaySpaces.asList();
    if (displays == nullptr) {
        return nullptr;
    }
    for (const platform::Value& entry : *displays) {
        const platform::Value* identifier = entry.find(windowserver::keys::displayIdentifier);
        const std::string* text = identifier ? identifier->asText() : nullptr;
        // The search ends at this entry even when it holds no usable "Spaces" list; a later entry
        // with the same identifier is not tried.
        if (text != nullptr && *text == display) {
            const platform::Value* spaces = entry.find(windowserver::keys::spaces);
            return spaces ? spaces->asList() : nullptr;
        }
    }
    return nullptr;
}

// switchSpace adds the Direction value to this code: Left gives 123 + 0 and Right gives 123 + 1 =
// 124, so the enum's values must stay 0 and 1.
constexpr events::KeyCode leftArrowKeyCode = 123;
constexpr double wayBackDelay = 0.01;

}  // namespace

std::optional<std::pair<int, WorkspaceSwitcher::Direction>> WorkspaceSwitcher::spacesDistance(
    std::string_view display,
    windowserver::SpaceID from,
    windowserver::SpaceID to,
    const platform::Value& displaySpaces) const {
    const platform::Value::List* spaces = spacesOfDisplay(display, displaySpaces);
    if (spaces == nullptr || spaces->empty()) {
        return std::nullopt;
    }
    std::optional<int> current;
    std::optional<int> target;
    for (std::size_t position = 0; position < spaces->size(); ++position) {
        const platform::Value* managedID = (*spaces)[position].find(windowserver::keys::managedSpaceID);
        std::optional<windowserver::SpaceID> id =
            managedID ? managedID->numberAs<windowserver::SpaceID>() : std::nullopt;
        // An entry without a usable identifier cannot match but still takes up a position: in the
        // list 1, 2, text, 3 the last space is at position 3.
        if (!id) {
            continue;
        }
        // When an identifier repeats, the later position wins.
        if (*id == from) {
            current = static_cast<int>(position);
        }
        if (*id == to) {
            target = static_cast<int>(position);
        }
    }
    if (!current || !target) {
        return std::nullopt;
    }
    if (*current < *target) {
        return std::make_pair(*target - *current, Direction::Right);
    }
    // Equal positions also end here, as 0 steps to the Left, for which switchSpace posts nothing.
    return std::make_pair(*current - *target, Direction::Left);
}

platform::Rect WorkspaceSwitcher::switchPoint(std::string_view display,
                                              const platform::Value& displaySpaces) const {
    if (const platform::Value::List* spaces = spacesOfDisplay(display, displaySpaces)) {
        for (const platform::Value& space : *spaces) {
            const platform::Value* layout = space.find(windowserver::keys::tileLayoutManager);
            if (layout == nullptr) {
                continue;
            }
            const platform::Value* rect = layout->find(windowserver::keys::layoutRect);
            if (rect == nullptr) {
                continue;
            }
            // A rectangle that cannot be converted does not end the search; the remaining spaces
            // are still tried.
            if (std::optional<platform::Rect> converted = windowserver::rectFromDictionary(*rect)) {
                return *converted;
            }
        }
    }
    // A newly created event carries the mouse's current location. If none can be created, a
    // default Point stands in.
    std::optional<events::Event> mouse = events::createEvent();
    return platform::Rect(mouse ? mouse->location() : platform::Point{}, platform::Size{});
}

void WorkspaceSwitcher::switchSpace(Direction direction, int steps, platform::Point at) const {
    // Taken before the first move is posted, because the location read here is where the mouse is
    // sent back to after each step.
    std::optional<events::Event> noted = events::createEvent();
    std::optional<events::Event> moveThere =
        events::createMouseEvent(events::EventType::mouseMoved, at, events::MouseButton::left);
    const auto keyCode = static_cast<events::KeyCode>(leftArrowKeyCode + static_cast<int>(direction));
    std::optional<events::Event> keyDown = events::createKeyboardEvent(keyCode, true);
    std::optional<events::Event> keyUp = events::createKeyboardEvent(keyCode, false);
    if (keyDown) {
        keyDown->setFlags(keyDown->flags() | events::maskControl);
    }
    std::optional<events::Event> moveBack;
    if (noted) {
        moveBack = events::createMouseEvent(events::EventType::mouseMoved, noted->location(),
                                            events::MouseButton::left);
    }

    // Each event is checked on its own, so one that could not be created is left out and the
    // others still go out. Zero or negative steps post nothing.
    for (int step = 0; step < steps; ++step) {
        if (moveThere) {
            events::post(events::TapLocation::hid, *moveThere);
        }
        if (keyDown) {
            events::post(events::TapLocation::hid, *keyDown);
        }
        if (keyUp) {
            events::post(events::TapLocation::hid, *keyUp);
        }
        if (moveBack) {
            // The task holds its own copy of the event, as moveBack may be gone once switchSpace
            // has returned. The loop does not wait for it, so the next step may be posted first.
            dispatch::Queue::main()->asyncAfter(dispatch::seconds(wayBackDelay), [event = *moveBack] {
                events::post(events::TapLocation::hid, event);
            });
        }
    }
}

}  // namespace velmar
