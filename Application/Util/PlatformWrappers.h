#pragma once

#include <cstdint>

#include "Platform/Accessibility/Element.h"
#include "Platform/Process/ProcessManager.h"

// Thin wrappers over one private accessibility call and two process-manager calls, exported with C
// linkage from the Application library under exactly these names. Callers preset the window number
// to 0 and read it after the call, whatever the returned code: 0 means the element has no window.
#define VELMAR_EXPORT __attribute__((visibility("default")))

extern "C" {

// The window server's number of the element's window, written into `windowID` on success. Returns
// the accessibility error code unchanged (kAXErrorFailure for a null element).
VELMAR_EXPORT std::int32_t AXUIElementGetWindow(const platform::ax::Element* element,
                                                std::uint32_t* windowID);

// The process serial number of the process, both words 0 when no application has that identifier.
VELMAR_EXPORT platform::process::ProcessSerialNumber GetProcessSerialNumberForPID(std::int32_t pid);

// Brings the process to the front; options 1 brings only its front window. Returns the status
// unchanged.
VELMAR_EXPORT std::int32_t SetFrontProcessWithOptions2(const platform::process::ProcessSerialNumber* psn,
                                                       std::uint32_t options);
}

namespace velmar {

// The element's window number read through AXUIElementGetWindow, the error result not looked at:
// 0 when the element has none or the read failed.
inline std::uint32_t windowNumber(const platform::ax::Element& element) {
    std::uint32_t windowID = 0;
    AXUIElementGetWindow(&element, &windowID);
    return windowID;
}

}  // namespace velmar
