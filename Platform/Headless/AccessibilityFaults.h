#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Accessibility/Element.h"
#include "Platform/Accessibility/Error.h"
#include "Support/Dispatch/Clock.h"

// Accessibility failures and slowness that tests inject into the headless desktop.
//
// A fault names the calls it hits (an operation, an element, a process, an attribute, action or
// notification name; each absent field matches everything) and the error they get, for the next
// `times` matching calls or for good. The first fault that matches a call decides it.
//
// Latency is how long an application takes to answer. It is deterministic: a call whose latency
// exceeds the messaging time-out of its element fails with Error::cannotComplete, as a real call
// would after waiting; in virtual time nothing waits and the latency is only added to the
// simulated total, in real mode the calling thread sleeps for it (at most the time-out).
namespace platform::headless {

enum class AccessibilityOperation {
    copyAttributeValue,
    copyAttributeNames,
    setAttributeValue,
    performAction,
    getPid,
    getWindow,
    createObserver,
    addNotification,
};

std::string_view operationName(AccessibilityOperation operation);

struct AccessibilityFault {
    ax::Error error = ax::Error::cannotComplete;
    std::optional<AccessibilityOperation> operation;
    std::optional<ax::Element> element;
    std::optional<platform::Pid> pid;
    // The attribute, action or notification name of the call.
    std::optional<std::string> name;
    // How many matching calls fail; every one when absent.
    std::optional<int> times;
};

// One call as the fault rules see it.
struct AccessibilityCall {
    AccessibilityOperation operation;
    platform::Pid pid = 0;
    std::optional<ax::Element> element;
    std::optional<std::string_view> name;
};

// Not locked itself: the desktop uses it under its lock.
class AccessibilityFaults {
public:
    void add(AccessibilityFault fault);
    // The injected error for the call, using up one of the fault's times.
    std::optional<ax::Error> take(const AccessibilityCall& call);

    void setLatency(std::optional<platform::Pid> pid, dispatch::Duration latency);
    dispatch::Duration latency(platform::Pid pid) const;

    void clear();
    std::size_t faultCount() const { return faults_.size(); }

private:
    std::vector<AccessibilityFault> faults_;
    std::map<platform::Pid, dispatch::Duration> latencies_;
    dispatch::Duration defaultLatency_{0};
};

}  // namespace platform::headless
