/*
 * Lists windows, supplies their pictures and announces pictures that become ready late. Both list
 * calls work inside a single read of the headless desktop, order the windows by level and then by
 * stacking, and describe them with the same helper. Pictures come from the real desktop's backend
 * if there is one, otherwise from the headless state. Late-picture handlers live in a registry
 * guarded by a mutex and are called on the main queue.
 */
#include "Platform/WindowServer/WindowList.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <vector>

#include "Platform/Backend/DesktopBackend.h"
#include "Platform/Headless/HeadlessDesktop.h"
#include "Platform/WindowServer/WindowLevel.h"
#include "Support/Dispatch/Queue.h"

namespace platform::windowserver {
namespace {

using headless::DesktopState;
using headless::WindowState;

// The number modulo 8 picks the colour, so a window keeps its colour from one picture to the next;
// windows 2 and 10 share one.
std::uint32_t drawnColourFor(WindowNumber number) {
    static constexpr std::uint32_t palette[] = {0xFFDDE7F3, 0xFFF6E3D4, 0xFFE0F0E3, 0xFFF3EBD0,
                                                0xFFE8DDF0, 0xFFDCE3E8, 0xFFD7F0EC, 0xFFF0DDD0};
    return palette[number % (sizeof palette / sizeof palette[0])];
}

// Two keys are optional: the owner's name is left out if the application is unknown or has no
// localized name, and the on-screen key is left out, not set to false, for a window that is off
// screen.
Value information(const DesktopState& state, const WindowState& window) {
    Value::Dictionary info;
    info.emplace(std::string(keys::number), Value(window.number));
    info.emplace(std::string(keys::ownerPID), Value(window.pid));
    const auto* app = state.application(window.pid);
    if (app && app->identity->localizedName) {
        info.emplace(std::string(keys::ownerName), Value(*app->identity->localizedName));
    }
    info.emplace(std::string(keys::name), Value(window.title));
    info.emplace(std::string(keys::bounds), dictionaryFromRect(window.frame));
    info.emplace(std::string(keys::layer), Value(window.level));
    info.emplace(std::string(keys::alpha), Value(1.0));
    if (state.isOnScreen(window)) {
        info.emplace(std::string(keys::isOnscreen), Value(true));
    }
    return Value(std::move(info));
}

// Every window front to back: higher levels first, then the stacking order.
std::vector<const WindowState*> frontToBack(const DesktopState& state) {
    // The pointers lead into the desktop's state, so they may be used only during the read that
    // supplied it. Each stacking number must name a window, because the sort dereferences every
    // pointer.
    std::vector<const WindowState*> ordered;
    for (WindowNumber number : state.stacking) {
        ordered.push_back(state.window(number));
    }
    // Must be stable: windows of equal level keep their stacking order. Levels 0, 3, 0 become 3,
    // 0, 0 with the two at 0 in the order they had.
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const WindowState* a, const WindowState* b) { return a->level > b->level; });
    return ordered;
}

}  // namespace

std::optional<Value> copyWindowInfo(WindowListOption options, WindowNumber relativeToWindow) {
    return headless::HeadlessDesktop::shared().read([&](const DesktopState& state) -> std::optional<Value> {
        auto ordered = frontToBack(state);
        bool above = (options & optionOnScreenAboveWindow) != 0;
        bool below = (options & optionOnScreenBelowWindow) != 0;
        bool onScreenOnly = (options & optionOnScreenOnly) != 0;
        bool including = (options & optionIncludingWindow) != 0;
        bool excludeDesktop = (options & optionExcludeDesktopElements) != 0;

        // Searched in every mode, but a missing window is an error only for the above and below
        // options, which have no meaning without it. With the including option alone, an unknown
        // number gives an empty list.
        auto relative = std::find_if(ordered.begin(), ordered.end(), [&](const WindowState* window) {
            return window->number == relativeToWindow;
        });
        if ((above || below) && relative == ordered.end()) {
            return std::nullopt;
        }

        Value::List list;
        list.reserve(ordered.size());
        for (auto position = ordered.begin(); position != ordered.end(); ++position) {
            const WindowState& window = **position;
            bool isRelative = position == relative;
            bool selected;
            // Above and below take precedence over the on-screen option and can be combined. For
            // A, B, C front to back and B as the reference, above selects A, below selects C, and
            // B itself is left to the including option.
            if (above || below) {
                bool inFront = position < relative;
                selected = state.isOnScreen(window) && ((above && inFront) || (below && position > relative));
            } else if (onScreenOnly) {
                selected = state.isOnScreen(window);
            } else {
                selected = !including;  // optionAll lists everything; optionIncludingWindow alone, one
            }
            // Adds the reference window even if it is off screen, whichever mode was chosen above.
            if (including && isRelative) {
                selected = true;
            }
            // Comes last, so it also removes a reference window that was just included. The limit
            // is -2147483623 + 20 = -2147483603; a window at level 0 is far above it.
            if (selected && excludeDesktop &&
                window.level <= windowLevelForKey(WindowLevelKey::desktop) + 20) {
                selected = false;
            }
            if (selected) {
                list.push_back(information(state, window));
            }
        }
        return Value(std::move(list));
    });
}

// An unknown process yields an empty list, the same as a process without windows.
std::optional<Value> copyWindowInfoOfProcess(Pid pid) {
    return headless::HeadlessDesktop::shared().read([&](const DesktopState& state) -> std::optional<Value> {
        Value::List list;
        const auto* application = state.application(pid);
        if (application == nullptr) {
            return Value(std::move(list));
        }
        // A sorted copy, since the binary search below needs ascending numbers and the state is
        // read-only here.
        std::vector<WindowNumber> own = application->windows;
        std::sort(own.begin(), own.end());
        // The stacking order is one contiguous array of numbers: scanning it is cheap beside
        // looking up every window of the desktop, so only the process's own are looked up.
        std::vector<const WindowState*> ordered;
        for (WindowNumber number : state.stacking) {
            if (std::binary_search(own.begin(), own.end(), number)) {
                // Skips a number that no longer names a window or whose window belongs to another
                // process.
                if (const auto* window = state.window(number); window != nullptr && window->pid == pid) {
                    ordered.push_back(window);
                }
            }
        }
        // The same rule as for the full list, so a process's windows appear here in the same
        // relative order as there.
        std::stable_sort(ordered.begin(), ordered.end(),
                         [](const WindowState* a, const WindowState* b) { return a->level > b->level; });
        for (const WindowState* window : ordered) {
            list.push_back(information(state, *window));
        }
        return Value(std::move(list));
    });
}

std::optional<Bitmap> createImage(const std::optional<Rect>& screenBounds,
                                  WindowListOption listOptions,
                                  WindowNumber window,
                                  WindowImageOption imageOptions) {
    (void)imageOptions;  // the headless window server draws no shadow, so framing changes nothing
    // Only a picture of one whole window is supported: no bounds, and the including option
    // exactly. A further option bit makes the request fail.
    if (screenBounds || listOptions != optionIncludingWindow) {
        return std::nullopt;
    }
    // Decided before the headless state is read, so the checks for minimized windows and hidden
    // applications below do not apply to a real desktop.
    if (auto* real = backend::realDesktop()) {
        // A real desktop's windows are pictured by its server.
        return real->windowImage(window);
    }
    return headless::HeadlessDesktop::shared().read([&](const DesktopState& state) -> std::optional<Bitmap> {
        const auto* target = state.window(window);
        // Minimized windows and those of hidden applications have no picture. Being on a space
        // that is not shown is no obstacle, as nothing here asks whether the window is on screen.
        if (!target || target->minimized) {
            return std::nullopt;
        }
        const auto* app = state.application(target->pid);
        if (!app || app->hidden) {
            return std::nullopt;
        }
        switch (target->image.kind) {
            case headless::WindowImage::Kind::none:
                return std::nullopt;
            case headless::WindowImage::Kind::given:
                // Handed out as stored, without scaling to the display.
                return target->image.image;
            case headless::WindowImage::Kind::drawn:
                break;
        }
        // The display under the window's centre sets the scale, so a window across two displays
        // follows the one holding its middle. If the centre is on no display the primary one
        // decides, and without any display the scale stays 1.
        double scale = 1.0;
        Point centre{target->frame.midX(), target->frame.midY()};
        if (const auto* display = state.displayAt(centre)) {
            scale = display->backingScaleFactor;
        } else if (const auto* primary = state.primaryDisplay()) {
            scale = primary->backingScaleFactor;
        }
        // Pixel sizes are cut, not rounded: 800 by 600 at scale 2 gives 1600 by 1200, and a width
        // of 100.5 at scale 1 gives 100.
        return Bitmap(static_cast<int>(target->frame.width() * scale),
                      static_cast<int>(target->frame.height() * scale), drawnColourFor(target->number),
                      "window " + std::to_string(target->number));
    });
}

namespace {

// The mutex guards both the counter and the map. The map is ordered by token, so handlers are
// called in the order they were added. Shared ownership lets a round keep a handler alive while
// calling it, even if it is removed meanwhile.
struct LatePictureHandlers {
    std::mutex mutex;
    LatePictureHandlerToken next = 1;
    std::map<LatePictureHandlerToken, std::shared_ptr<const LatePictureHandler>> byToken;
};

LatePictureHandlers& latePictureHandlers() {
    // Never destroyed: a picture stream still open as the process ends (held by a static) removes
    // its handler during static destruction, after a static registry would have gone.
    static auto* handlers = new LatePictureHandlers;
    return *handlers;
}

}  // namespace

LatePictureHandlerToken addLatePictureHandler(LatePictureHandler handler) {
    auto& handlers = latePictureHandlers();
    std::lock_guard lock(handlers.mutex);
    // Taken under the lock, so two threads adding at once get different tokens; a removed
    // handler's token is not handed out again.
    const LatePictureHandlerToken token = handlers.next++;
    handlers.byToken.emplace(token, std::make_shared<const LatePictureHandler>(std::move(handler)));
    return token;
}

// An unknown or already removed token is ignored. The call does not wait for a running round: a
// handler that the round has already fetched is still called.
void removeLatePictureHandler(LatePictureHandlerToken token) {
    auto& handlers = latePictureHandlers();
    std::lock_guard lock(handlers.mutex);
    handlers.byToken.erase(token);
}

// Returns without waiting for the handlers. Tokens are collected when the queued block runs, so a
// handler added between this call and that moment is still told.
void latePictureReady(WindowNumber window) {
    dispatch::Queue::main()->async([window] {
        auto& handlers = latePictureHandlers();
        // Called outside the lock, so that a handler may add or remove handlers; one removed by an
        // earlier handler of this round is not called.
        std::vector<LatePictureHandlerToken> tokens;
        {
            std::lock_guard lock(handlers.mutex);
            for (const auto& [token, handler] : handlers.byToken) {
                tokens.push_back(token);
            }
        }
        // With tokens 1, 2, 3, if handler 1 removes 2 and adds 4, this round calls 1 and 3; 4 has
        // to wait for the next picture.
        for (const LatePictureHandlerToken token : tokens) {
            std::shared_ptr<const LatePictureHandler> handler;
            {
                std::lock_guard lock(handlers.mutex);
                if (auto found = handlers.byToken.find(token); found != handlers.byToken.end()) {
                    // Copying the pointer keeps the handler alive after the lock is released, so
                    // it may even remove itself during its own call.
                    handler = found->second;
                }
            }
            if (handler) {
                (*handler)(window);
            }
        }
    });
}

// The key names must match those read by rectFromDictionary, which turns the result back into a
// rectangle.
Value dictionaryFromRect(const Rect& rect) {
    return Value(Value::Dictionary{{"X", Value(rect.origin.x)},
                                   {"Y", Value(rect.origin.y)},
                                   {"Width", Value(rect.size.width)},
                                   {"Height", Value(rect.size.height)}});
}

std::optional<Rect> rectFromDictionary(const Value& dictionary) {
    const Value* x = dictionary.find("X");
    const Value* y = dictionary.find("Y");
    const Value* width = dictionary.find("Width");
    const Value* height = dictionary.find("Height");
    // The pointers are tested before any value is read. One missing or non-numeric part rejects
    // the whole rectangle; there are no default values, and additional keys are ignored.
    if (!x || !y || !width || !height || !x->asReal() || !y->asReal() || !width->asReal() ||
        !height->asReal()) {
        return std::nullopt;
    }
    return Rect(*x->asReal(), *y->asReal(), *width->asReal(), *height->asReal());
}

}  // namespace platform::windowserver
