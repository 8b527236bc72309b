/*
 * Turns accessibility requests into calls on the one shared headless desktop, which admits or
 * refuses them before its element model answers. The four reading calls are admitted and answered
 * through a single admitAndRead. The two changing calls admit first, then apply the change and
 * note its outcome inside change(), so a refused attempt is recorded too. When a real desktop
 * backend is present, those two leave the model unwritten, apart from the record, and wait for the
 * desktop to report what happened. Making elements, setting time-outs and asking for trust skip
 * admission.
 */
#include "Platform/Accessibility/Accessibility.h"

#include "Platform/Backend/DesktopBackend.h"
#include "Platform/Headless/ElementModel.h"
#include "Platform/Headless/HeadlessDesktop.h"

namespace platform::ax {
namespace {

using headless::AccessibilityCall;
using headless::AccessibilityOperation;
using headless::DesktopState;
using headless::HeadlessDesktop;
using headless::Outbox;

headless::HeadlessDesktop& desktop() {
    return HeadlessDesktop::shared();
}

// The process comes from the element itself, so a fault or latency set for one process applies to
// its windows as well as to its application element. `name` carries the attribute or the action,
// and stays unset for calls that have neither.
AccessibilityCall callOn(AccessibilityOperation operation,
                         const Element& element,
                         std::optional<std::string_view> name = std::nullopt) {
    return AccessibilityCall{operation, element.processIdentifier(), element, name};
}

}  // namespace

// The switch has no default, so a number cast to Error that matches no enumerator, such as -25201,
// reaches the last return. The views point at string literals and stay valid for the whole run.
std::string_view errorName(Error error) {
    switch (error) {
        case Error::success:
            return "kAXErrorSuccess (0)";
        case Error::failure:
            return "kAXErrorFailure (-25200)";
        case Error::invalidUIElement:
            return "kAXErrorInvalidUIElement (-25202)";
        case Error::cannotComplete:
            return "kAXErrorCannotComplete (-25204)";
        case Error::attributeUnsupported:
            return "kAXErrorAttributeUnsupported (-25205)";
        case Error::actionUnsupported:
            return "kAXErrorActionUnsupported (-25206)";
        case Error::apiDisabled:
            return "kAXErrorAPIDisabled (-25211)";
        case Error::noValue:
            return "kAXErrorNoValue (-25212)";
    }
    return "kAXError (unknown)";
}

Element createApplication(Pid pid) {
    return Element::make(Element::Kind::application, pid, 0);
}

Element createSystemWide() {
    return Element::make(Element::Kind::systemWide, 0, 0);
}

Result<Value> copyAttributeValue(const Element& element, std::string_view attribute) {
    return desktop().admitAndRead(callOn(AccessibilityOperation::copyAttributeValue, element, attribute),
                                  [&](const DesktopState& state) {
                                      return headless::elementModel::attributeValue(state, element, attribute);
                                  });
}

Result<std::vector<std::string>> copyAttributeNames(const Element& element) {
    return desktop().admitAndRead(
        callOn(AccessibilityOperation::copyAttributeNames, element),
        [&](const DesktopState& state) { return headless::elementModel::attributeNames(state, element); });
}

Result<Pid> getPid(const Element& element) {
    return desktop().admitAndRead(
        callOn(AccessibilityOperation::getPid, element),
        [&](const DesktopState& state) { return headless::elementModel::pid(state, element); });
}

Result<std::uint32_t> getWindow(const Element& element) {
    return desktop().admitAndRead(
        callOn(AccessibilityOperation::getWindow, element),
        [&](const DesktopState& state) { return headless::elementModel::windowNumber(state, element); });
}

Error setAttributeValue(const Element& element, std::string_view attribute, const Value& value) {
    // A refusal is kept in `result` instead of being returned at once, because the attempt still
    // has to be noted below.
    Error result = desktop().admit(callOn(AccessibilityOperation::setAttributeValue, element, attribute));
    const bool real = backend::realDesktop() != nullptr;
    return desktop().change([&](DesktopState& state, Outbox& out) {
        if (result == Error::success && real) {
            // A real desktop changes when it reports the change: making a window main is the raise
            // that follows; nothing else is written to its windows.
            bool main = attribute == attribute::main || attribute == attribute::mainWindow ||
                        attribute == attribute::focused;
            // Validity is asked first, so a window that is gone answers with its own error and not
            // with attributeUnsupported.
            result = headless::elementModel::validity(state, element);
            if (result == Error::success) {
                // AXMain on a window gives success, while AXTitle on a window or AXMain on an
                // application element gives attributeUnsupported.
                result = main && element.kind() == Element::Kind::window ? Error::success
                                                                         : Error::attributeUnsupported;
            }
        } else if (result == Error::success) {
            result = headless::elementModel::setAttributeValue(state, out, element, attribute, value);
        }
        state.records.note(state.records.attributeWrites, headless::AttributeWrite{element, std::string(attribute), value, result});
        return result;
    });
}

Error performAction(const Element& element, std::string_view action) {
    Error result = desktop().admit(callOn(AccessibilityOperation::performAction, element, action));
    // A refused call skips this branch even with a real desktop, and the code at the end only
    // notes it.
    if (auto* real = backend::realDesktop(); real != nullptr && result == Error::success) {
        // The real desktop raises; the model follows when it reports the window active.
        if (element.kind() == Element::Kind::window && action == action::raise) {
            result = desktop().read(
                [&](const DesktopState& state) { return headless::elementModel::validity(state, element); });
            // The raise is requested between read() and change(), outside both callbacks, and only
            // for a window the model still knows.
            if (result == Error::success && !real->raiseWindow(element.windowNumber())) {
                result = Error::cannotComplete;
            }
        } else {
            result = Error::actionUnsupported;
        }
        return desktop().change([&](DesktopState& state, Outbox&) {
            state.records.note(state.records.performedActions, headless::PerformedAction{element, std::string(action), result});
            return result;
        });
    }
    return desktop().change([&](DesktopState& state, Outbox& out) {
        if (result == Error::success) {
            result = headless::elementModel::performAction(state, out, element, action);
        }
        // Noted after the action has run, so the record holds the final result, whether refused,
        // failed or done.
        state.records.note(state.records.performedActions, headless::PerformedAction{element, std::string(action), result});
        return result;
    });
}

Error setMessagingTimeout(const Element& element, float seconds) {
    if (seconds < 0) {
        return Error::failure;
    }
    return desktop().change([&](DesktopState& state, Outbox&) {
        // Time-outs are keyed by description, which spells out kind, process and window, so
        // separately obtained handles to one object share one entry. Zero removes the entry, or
        // empties the system-wide setting, and the next wider default applies again.
        if (element.kind() == Element::Kind::systemWide) {
            state.systemWideTimeout = seconds == 0 ? std::nullopt : std::optional<float>(seconds);
        } else if (seconds == 0) {
            state.elementTimeouts.erase(element.description());
        } else {
            state.elementTimeouts[element.description()] = seconds;
        }
        return Error::success;
    });
}

// Read without admission, so a missing permission comes back as a plain false and not as an error.
bool isProcessTrusted() {
    return desktop().read([](const DesktopState& state) { return state.trusted; });
}

}  // namespace platform::ax
