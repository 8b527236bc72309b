#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "Platform/Accessibility/Accessibility.h"
#include "Platform/Headless/DesktopState.h"

// What accessibility answers about the elements of the headless desktop, and what setting an
// attribute or performing an action on them does. Runs under the desktop's lock, after the call
// has been admitted (permission, injected faults, latency).
//
// An application element of a process that is not running answers Error::cannotComplete; an
// element of a window that has closed answers Error::invalidUIElement.
namespace platform::headless::elementModel {

ax::Result<Value> attributeValue(const DesktopState& state,
                                 const ax::Element& element,
                                 std::string_view attribute);
ax::Result<std::vector<std::string>> attributeNames(const DesktopState& state, const ax::Element& element);
ax::Result<platform::Pid> pid(const DesktopState& state, const ax::Element& element);
ax::Result<std::uint32_t> windowNumber(const DesktopState& state, const ax::Element& element);
// Whether notifications can be registered for the element: success, or the error of a dead one.
ax::Error validity(const DesktopState& state, const ax::Element& element);

ax::Error setAttributeValue(DesktopState& state,
                            Outbox& out,
                            const ax::Element& element,
                            std::string_view attribute,
                            const Value& value);
ax::Error performAction(DesktopState& state,
                        Outbox& out,
                        const ax::Element& element,
                        std::string_view action);

}  // namespace platform::headless::elementModel
