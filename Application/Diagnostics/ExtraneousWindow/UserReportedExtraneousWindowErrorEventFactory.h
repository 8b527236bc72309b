#pragma once

#include <memory>

#include "Application/Diagnostics/ExtraneousWindow/UserReportedExtraneousWindowErrorEvent.h"
#include "Application/Switcher/MixedList/WindowMixedListDataItem.h"
#include "Application/Util/AccessibilityAPI.h"

namespace velmar {

// Makes the report of one window item: its title, window number, process identifier and name,
// every accessibility attribute of its element (none when it has no element or they cannot be
// read; an unreadable value stays as an empty value), and the window server's information on the
// windows of that process only. Never fails. It blocks on accessibility and the window server, so
// it is called on a background queue.
struct UserReportedExtraneousWindowErrorEventFactory {
    std::shared_ptr<AccessibilityAPI> accessibilityAPI;

    std::shared_ptr<const UserReportedExtraneousWindowErrorEvent> makeErrorEvent(
        const WindowMixedListDataItem& item) const;
};

// A platform value as an error-info value of the same type: numbers keep their signedness, lists
// and dictionaries nest, and a platform object (an element, a geometry value) is kept as it is.
analytics::ErrorUserInfoValue errorUserInfoValue(const platform::Value& value);

}  // namespace velmar
