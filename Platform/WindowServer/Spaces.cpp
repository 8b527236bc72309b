/*
 * Answers questions about spaces from the shared headless desktop. Each query compares the
 * connection number first, then builds its whole answer inside a read callback, so no pointer into
 * the desktop's state leaves it. The two list queries then pass the finished answer through an
 * override held by the desktop, which may replace it; the two single-value lookups return what
 * they read directly.
 */
#include "Platform/WindowServer/Spaces.h"

#include <algorithm>

#include "Platform/Headless/HeadlessDesktop.h"
#include "Platform/WindowServer/WindowList.h"

namespace platform::windowserver {
namespace {

using headless::DesktopState;
using headless::DisplayState;
using headless::HeadlessDesktop;
using headless::SpaceState;

constexpr ConnectionID kConnection = 0x5A17;

// The id goes in under two keys with the same value. The display is needed only for a full-screen
// space, whose layout rectangle is computed from it; a desktop space gets no layout key at all, so
// readers must expect it to be absent.
Value spaceEntry(const DesktopState& state, const DisplayState& display, const SpaceState& space) {
    Value::Dictionary entry;
    entry.emplace(std::string(keys::managedSpaceID), Value(space.id));
    entry.emplace(std::string(keys::id64), Value(space.id));
    entry.emplace(std::string(keys::type), Value(space.fullScreen ? 4 : 0));
    entry.emplace(std::string(keys::uuid), Value(space.uuid));
    if (space.fullScreen) {
        entry.emplace(std::string(keys::tileLayoutManager),
                      Value(Value::Dictionary{
                          {std::string(keys::layoutRect), dictionaryFromRect(state.globalBounds(display))}}));
    }
    return Value(std::move(entry));
}

}  // namespace

ConnectionID defaultConnection() {
    return kConnection;
}

std::optional<Value> copyManagedDisplaySpaces(ConnectionID connection) {
    if (connection != kConnection) {
        return std::nullopt;
    }
    auto& desktop = HeadlessDesktop::shared();
    auto proper = desktop.read([](const DesktopState& state) {
        Value::List displays;
        for (const auto& display : state.displays) {
            Value::List spaces;
            // Stays empty if the display's current number matches none of its spaces; the entry
            // then has no current-space key.
            std::optional<Value> current;
            for (const auto& space : display.spaces) {
                spaces.push_back(spaceEntry(state, display, space));
                if (space.id == display.currentSpace) {
                    // A copy of the entry just added, so the current space carries the same keys
                    // as its twin in the list.
                    current = spaces.back();
                }
            }
            Value::Dictionary entry;
            entry.emplace(std::string(keys::displayIdentifier), Value(display.identifier));
            entry.emplace(std::string(keys::spaces), Value(std::move(spaces)));
            if (current) {
                entry.emplace(std::string(keys::currentSpace), *current);
            }
            displays.emplace_back(std::move(entry));
        }
        return std::optional<Value>(Value(std::move(displays)));
    });
    // Applied after the read has returned, and only for an accepted connection: a refused one
    // never reaches the override.
    return desktop.applyDisplaySpacesOverride(std::move(proper));
}

std::optional<Value> copySpacesForWindows(ConnectionID connection,
                                          SpaceMask mask,
                                          const std::vector<WindowNumber>& windows) {
    if (connection != kConnection) {
        return std::nullopt;
    }
    auto& desktop = HeadlessDesktop::shared();
    auto proper = desktop.read([&](const DesktopState& state) {
        Value::List spaces;
        // A mask without the user bit, such as 3, gives an empty list rather than nothing; nothing
        // is the answer to a refused connection.
        if ((mask & spaceIncludesUser) == 0) {
            return std::optional<Value>(Value(std::move(spaces)));
        }
        for (const auto& display : state.displays) {
            for (const auto& space : display.spaces) {
                bool shown = display.currentSpace == space.id;
                // The user bit alone selects no space, because one of the other two must match as
                // well. With spaces 1, 2, 3 and 1 shown, mask 5 passes 1, mask 6 passes 2 and 3,
                // and mask 7 passes all three.
                if (!((shown && (mask & spaceIncludesCurrent)) || (!shown && (mask & spaceIncludesOthers)))) {
                    continue;
                }
                // Asked once per space, so a space holding several of the windows is listed once.
                // Numbers with no window are skipped, and a window on all spaces matches whatever
                // its own list says.
                bool holds = std::any_of(windows.begin(), windows.end(), [&](WindowNumber number) {
                    const auto* window = state.window(number);
                    return window &&
                           (window->allSpaces || std::find(window->spaces.begin(), window->spaces.end(),
                                                           space.id) != window->spaces.end());
                });
                if (holds) {
                    spaces.emplace_back(space.id);
                }
            }
        }
        return std::optional<Value>(Value(std::move(spaces)));
    });
    return desktop.applyWindowSpacesOverride(std::move(proper));
}

std::optional<std::string> copyManagedDisplayForSpace(ConnectionID connection, SpaceID space) {
    if (connection != kConnection) {
        return std::nullopt;
    }
    return HeadlessDesktop::shared().read([&](const DesktopState& state) -> std::optional<std::string> {
        const auto* display = state.displayOfSpace(space);
        return display ? std::optional<std::string>(display->identifier) : std::nullopt;
    });
}

// 0 answers a refused connection as well as an unknown display.
SpaceID managedDisplayGetCurrentSpace(ConnectionID connection, std::string_view display) {
    if (connection != kConnection) {
        return 0;
    }
    return HeadlessDesktop::shared().read([&](const DesktopState& state) -> SpaceID {
        const auto* found = state.display(display);
        return found ? found->currentSpace : 0;
    });
}

}  // namespace platform::windowserver
