/*
 * Answers accessibility reads, writes and actions by looking each element up in a DesktopState at
 * the time of the call. An element is resolved by its kind, process identifier and window number,
 * so one kept from earlier may name something that is gone, and the lookup then turns into an
 * error. Reads branch on the kind to an application, window or part function; for applications and
 * windows, attribute overrides come before the model's own answer. Writes and actions check the
 * element first and then mostly call DesktopState's change methods, handing on the Outbox in which
 * those note their notifications.
 */
#include "Platform/Headless/ElementModel.h"

#include <algorithm>

namespace platform::headless::elementModel {
namespace {

using ax::Element;
using ax::Error;
using Kind = ax::Element::Kind;

// Together with failed this keeps one rule for results: a value is there exactly when the error is
// success.
ax::Result<Value> answer(Value value) {
    return {Error::success, std::move(value)};
}
ax::Result<Value> failed(Error error) {
    return {error, std::nullopt};
}

// Two cases return noValue, and only `found` tells them apart: no entry for the attribute, and an
// entry whose value is empty. With title mapped to an empty value, `found` is true and the caller
// must return noValue as the answer; with no title entry, `found` is false and the caller goes on
// to the model.
ax::Result<Value> overridden(const AttributeOverrides& overrides, std::string_view attribute, bool& found) {
    auto entry = overrides.find(attribute);
    found = entry != overrides.end();
    if (!found) {
        return failed(Error::noValue);
    }
    return entry->second ? answer(*entry->second) : failed(Error::noValue);
}

Element windowElement(const WindowState& window) {
    return Element::make(Kind::window, window.pid, window.number);
}

// The window an element belongs to, when it is still there and shown to accessibility.
const WindowState* liveWindow(const DesktopState& state, const Element& element) {
    // The number alone is not enough: the element's process must also own the window. Requiring
    // the application as well lets callers dereference the application lookup afterwards. Spaces
    // and minimising are not looked at, so an element obtained earlier goes on answering when its
    // window is minimised or its space is no longer shown.
    const auto* window = state.window(element.windowNumber());
    if (!window || window->pid != element.processIdentifier() || !window->accessible ||
        !state.application(window->pid)) {
        return nullptr;
    }
    return window;
}

// A missing application is reported as cannotComplete, where a missing window or part is reported
// as invalidUIElement.
ax::Result<Value> applicationAttribute(const DesktopState& state,
                                       const Element& element,
                                       std::string_view attribute) {
    const auto* app = state.application(element.processIdentifier());
    if (!app) {
        return failed(Error::cannotComplete);
    }
    // Checked before any built-in name, so an override can replace even the role, and can also
    // answer for an attribute the model does not know.
    bool found = false;
    auto replaced = overridden(app->attributeOverrides, attribute, found);
    if (found) {
        return replaced;
    }
    namespace a = ax::attribute;
    if (attribute == a::role) {
        return answer(ax::role::application);
    }
    if (attribute == a::title) {
        return app->identity->localizedName ? answer(*app->identity->localizedName) : failed(Error::noValue);
    }
    // An application with no listed windows answers success with an empty list, not noValue. The
    // dereference relies on accessibleWindows returning only numbers that are still in the model.
    if (attribute == a::windows) {
        Value::List windows;
        for (WindowNumber number : state.accessibleWindows(app->pid())) {
            windows.emplace_back(windowElement(*state.window(number)));
        }
        return answer(std::move(windows));
    }
    // Both names give the same window, because the model keeps a single focused window for each
    // application.
    if (attribute == a::mainWindow || attribute == a::focusedWindow) {
        auto focused = state.focusedWindow(app->pid());
        return focused ? answer(windowElement(*state.window(*focused))) : failed(Error::noValue);
    }
    // When no application is frontmost, the empty optional compares unequal to every process
    // identifier, so the answer is false and not an error.
    if (attribute == a::frontmost) {
        return answer(state.frontmost == app->pid());
    }
    if (attribute == a::hidden) {
        return answer(app->hidden);
    }
    // noValue is for a known attribute with nothing to give at present; attributeUnsupported is
    // for a name neither the overrides nor the model know.
    return failed(Error::attributeUnsupported);
}

ax::Result<Value> windowAttribute(const DesktopState& state,
                                  const Element& element,
                                  std::string_view attribute) {
    const auto* window = liveWindow(state, element);
    if (!window) {
        return failed(Error::invalidUIElement);
    }
    bool found = false;
    auto replaced = overridden(window->attributeOverrides, attribute, found);
    if (found) {
        return replaced;
    }
    namespace a = ax::attribute;
    // The dereference relies on liveWindow, which has already required the application to be
    // present.
    const auto& app = *state.application(window->pid);
    if (attribute == a::role) {
        return answer(ax::role::window);
    }
    if (attribute == a::subrole) {
        return window->subrole ? answer(*window->subrole) : failed(Error::noValue);
    }
    if (attribute == a::title) {
        return answer(window->title);
    }
    // Only a reference is handed out here; the text itself is read by asking the returned element
    // for its value, which partAttribute answers.
    if (attribute == a::titleUIElement) {
        return window->titleElementValue ? answer(Element::make(Kind::titleText, window->pid, window->number))
                                         : failed(Error::noValue);
    }
    if (attribute == a::identifier) {
        return window->identifier ? answer(*window->identifier) : failed(Error::noValue);
    }
    if (attribute == a::labelValue) {
        return window->labelValue ? answer(*window->labelValue) : failed(Error::noValue);
    }
    if (attribute == a::closeButton) {
        return window->closeButton ? answer(Element::make(Kind::closeButton, window->pid, window->number))
                                   : failed(Error::noValue);
    }
    if (attribute == a::minimizeButton) {
        return window->minimizeButton
                   ? answer(Element::make(Kind::minimizeButton, window->pid, window->number))
                   : failed(Error::noValue);
    }
    if (attribute == a::minimized) {
        return answer(window->minimized);
    }
    if (attribute == a::main) {
        return answer(app.focusedWindow == window->number);
    }
    // Main needs focus within the application only; focused also needs the application to be
    // frontmost. If window 100 is the focused window of process 1000 while process 1001 is
    // frontmost, window 100 answers true for main and false for focused.
    if (attribute == a::focused) {
        return answer(app.focusedWindow == window->number && state.frontmost == window->pid);
    }
    // The frame is already in global display coordinates, with y running down, so it is given out
    // without conversion.
    if (attribute == a::position) {
        return answer(window->frame.origin);
    }
    if (attribute == a::size) {
        return answer(window->frame.size);
    }
    // Application elements carry window number 0, as they are resolved by process identifier
    // alone.
    if (attribute == a::parent) {
        return answer(Element::make(Kind::application, window->pid, 0));
    }
    return failed(Error::attributeUnsupported);
}

// Parts have no state of their own: they share their window's number, and their kind picks the
// field that decides whether they exist. The window's overrides are not consulted, so overriding
// its closeButton attribute changes what the window answers but not whether the button element is
// valid.
ax::Result<Value> partAttribute(const DesktopState& state,
                                const Element& element,
                                std::string_view attribute) {
    const auto* window = liveWindow(state, element);
    // A live window is not sufficient. With closeButton false, a close button element is invalid
    // although its window still answers.
    bool present = window && ((element.kind() == Kind::titleText && window->titleElementValue) ||
                              (element.kind() == Kind::closeButton && window->closeButton) ||
                              (element.kind() == Kind::minimizeButton && window->minimizeButton));
    if (!present) {
        return failed(Error::invalidUIElement);
    }
    namespace a = ax::attribute;
    if (element.kind() == Kind::titleText) {
        if (attribute == a::role) {
            return answer(ax::role::staticText);
        }
        if (attribute == a::value) {
            return answer(*window->titleElementValue);
        }
    } else {
        if (attribute == a::role) {
            return answer(ax::role::button);
        }
        if (attribute == a::subrole) {
            return answer(element.kind() == Kind::closeButton ? ax::subrole::closeButton
                                                              : ax::subrole::minimizeButton);
        }
    }
    if (attribute == a::parent) {
        return answer(windowElement(*window));
    }
    return failed(Error::attributeUnsupported);
}

// Skipping names already listed keeps an overridden built-in such as title from appearing twice. A
// name is added even if its override is empty, since the attribute is then known but has no value.
void appendOverrides(std::vector<std::string>& names, const AttributeOverrides& overrides) {
    for (const auto& [name, value] : overrides) {
        if (std::find(names.begin(), names.end(), name) == names.end()) {
            names.push_back(name);
        }
    }
}

}  // namespace

ax::Result<Value> attributeValue(const DesktopState& state,
                                 const Element& element,
                                 std::string_view attribute) {
    switch (element.kind()) {
        case Kind::systemWide:
            if (attribute == ax::attribute::role) {
                return answer(ax::role::systemWide);
            }
            // The frontmost process identifier is all an application element needs, so the
            // application itself is not looked up here.
            if (attribute == ax::attribute::focusedApplication) {
                return state.frontmost ? answer(Element::make(Kind::application, *state.frontmost, 0))
                                       : failed(Error::noValue);
            }
            return failed(Error::attributeUnsupported);
        case Kind::application:
            return applicationAttribute(state, element, attribute);
        case Kind::window:
            return windowAttribute(state, element, attribute);
        case Kind::titleText:
        case Kind::closeButton:
        case Kind::minimizeButton:
            return partAttribute(state, element, attribute);
    }
    // Reached only by a kind outside the cases above, each of which returns.
    return failed(Error::failure);
}

// Lists what can be asked for, not what has a value now: a window without a subrole still lists
// subrole, and reading it gives noValue. The built-in names repeat those compared in the attribute
// functions, so a name added there must be added here too.
ax::Result<std::vector<std::string>> attributeNames(const DesktopState& state, const Element& element) {
    namespace a = ax::attribute;
    std::vector<std::string> names;
    switch (element.kind()) {
        case Kind::systemWide:
            names = {std::string(a::role), std::string(a::focusedApplication)};
            break;
        case Kind::application: {
            const auto* app = state.application(element.processIdentifier());
            if (!app) {
                return {Error::cannotComplete, std::nullopt};
            }
            for (auto name :
                 {a::role, a::title, a::windows, a::mainWindow, a::focusedWindow, a::frontmost, a::hidden}) {
                names.emplace_back(name);
            }
            appendOverrides(names, app->attributeOverrides);
            break;
        }
        case Kind::window: {
            const auto* window = liveWindow(state, element);
            if (!window) {
                return {Error::invalidUIElement, std::nullopt};
            }
            for (auto name : {a::role, a::subrole, a::title, a::titleUIElement, a::identifier, a::labelValue,
                              a::closeButton, a::minimizeButton, a::minimized, a::main, a::focused,
                              a::position, a::size, a::parent}) {
                names.emplace_back(name);
            }
            appendOverrides(names, window->attributeOverrides);
            break;
        }
        case Kind::titleText:
        case Kind::closeButton:
        case Kind::minimizeButton: {
            // Asking for the role serves as the existence test: every part kind has one, so the
            // only error that can come back is invalidUIElement.
            if (partAttribute(state, element, a::role).error == Error::invalidUIElement) {
                return {Error::invalidUIElement, std::nullopt};
            }
            // The middle name follows partAttribute, where the title text answers value and the
            // buttons answer subrole.
            names = {std::string(a::role),
                     std::string(element.kind() == Kind::titleText ? a::value : a::subrole),
                     std::string(a::parent)};
            break;
        }
    }
    return {Error::success, std::move(names)};
}

// A missing application is invalidUIElement here, unlike in the attribute functions; performAction
// translates it back to cannotComplete.
ax::Error validity(const DesktopState& state, const Element& element) {
    switch (element.kind()) {
        case Kind::systemWide:
            return Error::success;
        case Kind::application:
            return state.application(element.processIdentifier()) ? Error::success : Error::invalidUIElement;
        case Kind::window:
            return liveWindow(state, element) ? Error::success : Error::invalidUIElement;
        case Kind::titleText:
        case Kind::closeButton:
        case Kind::minimizeButton:
            return partAttribute(state, element, ax::attribute::role).error == Error::invalidUIElement
                       ? Error::invalidUIElement
                       : Error::success;
    }
    return Error::failure;
}

// The system-wide element is valid but belongs to no process, so it has to be turned away before
// the validity check, which would let it pass.
ax::Result<platform::Pid> pid(const DesktopState& state, const Element& element) {
    if (element.kind() == Kind::systemWide) {
        return {Error::failure, std::nullopt};
    }
    Error error = validity(state, element);
    if (error != Error::success) {
        return {error, std::nullopt};
    }
    return {Error::success, element.processIdentifier()};
}

// Only window elements are answered. A button or title text carries its window's number too, but
// asking it gives failure.
ax::Result<std::uint32_t> windowNumber(const DesktopState& state, const Element& element) {
    if (element.kind() != Kind::window) {
        return {Error::failure, std::nullopt};
    }
    if (!liveWindow(state, element)) {
        return {Error::invalidUIElement, std::nullopt};
    }
    return {Error::success, element.windowNumber()};
}

// The element is checked first, then the attribute name, then the type of the value: an unknown
// name gives attributeUnsupported whatever the value, and a known name with a value of the wrong
// type gives failure and changes nothing. Overrides are left alone, so an overridden attribute
// reads the same after a write.
ax::Error setAttributeValue(DesktopState& state,
                            Outbox& out,
                            const Element& element,
                            std::string_view attribute,
                            const Value& value) {
    namespace a = ax::attribute;
    if (element.kind() == Kind::application) {
        auto* app = state.application(element.processIdentifier());
        if (!app) {
            return Error::cannotComplete;
        }
        if (attribute == a::frontmost) {
            const bool* front = value.asBoolean();
            if (!front) {
                return Error::failure;
            }
            // Writing false succeeds without a change, as the model has no way to step back from
            // the front without naming a successor. The false argument asks activate not to bring
            // all windows along.
            if (*front) {
                state.activate(app->pid(), false, out);
            }
            return Error::success;
        }
        if (attribute == a::hidden) {
            const bool* hidden = value.asBoolean();
            if (!hidden) {
                return Error::failure;
            }
            state.setHidden(app->pid(), *hidden, out);
            return Error::success;
        }
        if (attribute == a::mainWindow || attribute == a::focusedWindow) {
            // The value must be a live window of this same application; a window of another
            // process is refused. Raising it makes it the focused window without activating the
            // application.
            const auto* target = value.as<ax::Element>();
            if (!target || target->kind() != Kind::window || target->processIdentifier() != app->pid() ||
                !liveWindow(state, *target)) {
                return Error::failure;
            }
            state.raiseWindow(target->windowNumber(), out);
            return Error::success;
        }
        return Error::attributeUnsupported;
    }
    if (element.kind() != Kind::window) {
        // Neither the system-wide element nor a part has a settable attribute, but a part that is
        // gone is reported as invalid before that.
        return validity(state, element) == Error::success ? Error::attributeUnsupported
                                                          : Error::invalidUIElement;
    }
    const auto* window = liveWindow(state, element);
    if (!window) {
        return Error::invalidUIElement;
    }
    // The changes below are made by number, since liveWindow gives only a const view of the
    // window.
    WindowNumber number = window->number;
    if (attribute == a::main) {
        const bool* main = value.asBoolean();
        if (!main) {
            return Error::failure;
        }
        // Writing false is accepted and does nothing: a window stops being main only when another
        // takes its place or it loses focus in some other way.
        if (*main) {
            state.raiseWindow(number, out);
        }
        return Error::success;
    }
    if (attribute == a::minimized) {
        const bool* minimized = value.asBoolean();
        if (!minimized) {
            return Error::failure;
        }
        state.minimize(number, *minimized, out);
        return Error::success;
    }
    if (attribute == a::position) {
        const Point* position = value.as<Point>();
        if (!position) {
            return Error::failure;
        }
        // Looked up again to get a window that can be modified; liveWindow has shown that it
        // exists. The frame is written directly, in the same global coordinates the position is
        // read in, and nothing is added to the Outbox.
        state.window(number)->frame.origin = *position;
        return Error::success;
    }
    if (attribute == a::size) {
        const Size* size = value.as<Size>();
        if (!size) {
            return Error::failure;
        }
        state.window(number)->frame.size = *size;
        return Error::success;
    }
    return Error::attributeUnsupported;
}

ax::Error performAction(DesktopState& state, Outbox& out, const Element& element, std::string_view action) {
    Error valid = validity(state, element);
    if (valid != Error::success) {
        // Keeps the error for a missing application the same as for reading or writing its
        // attributes.
        return element.kind() == Kind::application ? Error::cannotComplete : valid;
    }
    switch (element.kind()) {
        case Kind::window:
            if (action == ax::action::raise) {
                state.raiseWindow(element.windowNumber(), out);
                return Error::success;
            }
            return Error::actionUnsupported;
        // The button's element holds its window's number, so a press acts on that window without a
        // further lookup here.
        case Kind::closeButton:
            if (action == ax::action::press) {
                state.closeWindow(element.windowNumber(), out);
                return Error::success;
            }
            return Error::actionUnsupported;
        case Kind::minimizeButton:
            if (action == ax::action::press) {
                // A press only ever minimises. Bringing the window back goes through
                // setAttributeValue, by writing false to minimized.
                state.minimize(element.windowNumber(), true, out);
                return Error::success;
            }
            return Error::actionUnsupported;
        // Applications, title texts and the system-wide element offer no actions, so a valid one
        // still ends here.
        default:
            return Error::actionUnsupported;
    }
}

}  // namespace platform::headless::elementModel
