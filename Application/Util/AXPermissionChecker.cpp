/*
 * Asks the platform on each call and keeps no answer itself.
 */
#include "Application/Util/AXPermissionChecker.h"

#include "Platform/Accessibility/Accessibility.h"

namespace velmar {

bool AXPermissionChecker::isPermissionGranted() {
    return platform::ax::isProcessTrusted();
}

}  // namespace velmar
