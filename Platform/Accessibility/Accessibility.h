#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Accessibility/Element.h"
#include "Platform/Accessibility/Error.h"
#include "Platform/Accessibility/Names.h"
#include "Platform/Foundation/Value.h"

// The accessibility interface: reading and changing the user interface of other applications.
//
// Every call is a request to the application that owns the element and blocks until it answers
// or the messaging time-out passes (then it fails with Error::cannotComplete). All calls may be
// made from any thread. While this process is not trusted for accessibility every call fails with
// Error::apiDisabled.
namespace platform::ax {

// The result of a call that yields a value: `value` is set exactly when `error` is success.
template <typename T>
struct Result {
    Error error = Error::success;
    std::optional<T> value;

    bool ok() const { return error == Error::success; }
};

// The element of the application with this process identifier; no request is made, so it is
// made even for a process that does not exist (calls on it then fail).
Element createApplication(Pid pid);
// The element that stands for the whole system (the focused application, the messaging time-out).
Element createSystemWide();

Result<Value> copyAttributeValue(const Element& element, std::string_view attribute);
Result<std::vector<std::string>> copyAttributeNames(const Element& element);
Result<Pid> getPid(const Element& element);
Error setAttributeValue(const Element& element, std::string_view attribute, const Value& value);
Error performAction(const Element& element, std::string_view action);

// How long calls on `element` wait for an answer; on the system-wide element, the default for
// every element without a time-out of its own. Zero restores the platform's default (6 s).
Error setMessagingTimeout(const Element& element, float seconds);

// Whether this process is trusted for accessibility. Asks nothing of the user.
bool isProcessTrusted();

// The window server's number of the window an element belongs to (a private call of the
// platform). On failure the number is not set.
Result<std::uint32_t> getWindow(const Element& element);

}  // namespace platform::ax
