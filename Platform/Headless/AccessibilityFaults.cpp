/*
 * Decides whether a simulated accessibility call fails and how slowly its application answers.
 * Rules are kept in the order they were added and take() scans them from the oldest, so an earlier
 * broad rule hides a later narrow one until it is used up. Latencies are kept apart from the rules
 * and have no influence on which one matches.
 */
#include "Platform/Headless/AccessibilityFaults.h"

namespace platform::headless {

std::string_view operationName(AccessibilityOperation operation) {
    switch (operation) {
        case AccessibilityOperation::copyAttributeValue:
            return "copyAttributeValue";
        case AccessibilityOperation::copyAttributeNames:
            return "copyAttributeNames";
        case AccessibilityOperation::setAttributeValue:
            return "setAttributeValue";
        case AccessibilityOperation::performAction:
            return "performAction";
        case AccessibilityOperation::getPid:
            return "getPid";
        case AccessibilityOperation::getWindow:
            return "getWindow";
        case AccessibilityOperation::createObserver:
            return "createObserver";
        case AccessibilityOperation::addNotification:
            return "addNotification";
    }
    return "?";
}

void AccessibilityFaults::add(AccessibilityFault fault) {
    // A count of zero must not get in: take() decrements before it compares with 0, so it would go
    // to -1 and the fault would never run out.
    if (fault.times && *fault.times <= 0) {
        return;
    }
    faults_.push_back(std::move(fault));
}

std::optional<ax::Error> AccessibilityFaults::take(const AccessibilityCall& call) {
    for (auto fault = faults_.begin(); fault != faults_.end(); ++fault) {
        if (fault->operation && *fault->operation != call.operation) {
            continue;
        }
        // A fault tied to an element skips calls that carry none; the name test below works the
        // same way.
        if (fault->element && (!call.element || !(*fault->element == *call.element))) {
            continue;
        }
        if (fault->pid && *fault->pid != call.pid) {
            continue;
        }
        if (fault->name && (!call.name || *fault->name != *call.name)) {
            continue;
        }
        ax::Error error = fault->error;
        // With times = 2 the first match leaves 1 and the second reaches 0 and erases the rule.
        // Erasing invalidates the iterator, so the error is copied beforehand and the loop is left
        // at once.
        if (fault->times && --*fault->times == 0) {
            faults_.erase(fault);
        }
        return error;
    }
    return std::nullopt;
}

void AccessibilityFaults::setLatency(std::optional<platform::Pid> pid, dispatch::Duration latency) {
    if (pid) {
        latencies_[*pid] = latency;
    } else {
        defaultLatency_ = latency;
    }
}

dispatch::Duration AccessibilityFaults::latency(platform::Pid pid) const {
    auto found = latencies_.find(pid);
    return found == latencies_.end() ? defaultLatency_ : found->second;
}

void AccessibilityFaults::clear() {
    faults_.clear();
    latencies_.clear();
    defaultLatency_ = dispatch::Duration{0};
}

}  // namespace platform::headless
