#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Platform/Accessibility/Element.h"
#include "Platform/Accessibility/Error.h"
#include "Platform/Events/Event.h"
#include "Platform/Foundation/Value.h"
#include "Platform/Headless/DesktopDescriptions.h"
#include "Platform/Process/ProcessManager.h"
#include "Support/Dispatch/Clock.h"

// What the program did to the headless desktop, for tests to check.
namespace platform::headless {

struct AttributeWrite {
    ax::Element element;
    std::string attribute;
    Value value;
    ax::Error result;
};

struct PerformedAction {
    ax::Element element;
    std::string action;
    ax::Error result;
};

struct FrontProcessCall {
    process::ProcessSerialNumber psn;
    std::optional<Pid> pid;  // the process the serial number named, if any
    std::uint32_t options = 0;
    process::Status status = 0;
};

struct LaunchRequest {
    std::string url;
    std::uint32_t options = 0;
    std::optional<Pid> pid;  // the launched or activated application
};

struct PostedEvent {
    events::TapLocation tap;
    events::Event event;
};

// Where an input event ended after the event taps.
struct InputOutcome {
    enum class Kind {
        swallowed,    // an event tap took it
        system,       // the system acted on it (a space switch, a mouse move)
        application,  // it reached the active application
        nobody,       // no application was active
    };
    events::Event event;
    Kind kind = Kind::nobody;
    std::optional<Pid> pid;
    std::optional<WindowNumber> window;  // the application's focused window then
};

struct DesktopRecords {
    // Off for a program that runs for weeks on a real desktop, where nobody reads them: each key
    // and each switch would otherwise add an entry for good.
    bool kept = true;
    template <class Record>
    void note(std::vector<Record>& list, Record record) {
        if (kept) {
            list.push_back(std::move(record));
        }
    }

    std::uint64_t accessibilityCalls = 0;
    dispatch::Duration simulatedLatency{0};
    std::vector<AttributeWrite> attributeWrites;
    std::vector<PerformedAction> performedActions;
    std::vector<FrontProcessCall> frontProcessCalls;
    std::vector<LaunchRequest> launches;
    std::vector<std::string> openedURLs;
    std::vector<PostedEvent> postedEvents;
    std::vector<InputOutcome> inputOutcomes;
};

}  // namespace platform::headless
