/*
 * Exposes three platform calls under fixed C names, passing their status codes through. Null
 * pointers are answered here, before anything is dereferenced.
 */
#include "Application/Util/PlatformWrappers.h"

#include "Platform/Accessibility/Accessibility.h"

extern "C" {

std::int32_t AXUIElementGetWindow(const platform::ax::Element* element, std::uint32_t* windowID) {
    if (element == nullptr) {
        return platform::ax::code(platform::ax::Error::failure);
    }
    platform::ax::Result<std::uint32_t> result = platform::ax::getWindow(*element);
    // On failure the caller's variable is left untouched, which is why a preset 0 can be read as
    // "no window".
    if (result.ok() && windowID != nullptr) {
        *windowID = *result.value;
    }
    return platform::ax::code(result.error);
}

platform::process::ProcessSerialNumber GetProcessSerialNumberForPID(std::int32_t pid) {
    platform::process::ProcessSerialNumber psn{0, 0};
    // The status is dropped; the zeros set above are the answer when the lookup fills nothing in.
    platform::process::getProcessForPid(pid, psn);
    return psn;
}

std::int32_t SetFrontProcessWithOptions2(const platform::process::ProcessSerialNumber* psn,
                                         std::uint32_t options) {
    if (psn == nullptr) {
        return platform::process::procNotFound;
    }
    return platform::process::setFrontProcessWithOptions(*psn, options);
}
}
