#pragma once

#include <optional>

#include "Application/Model/Window.h"
#include "Platform/Workspace/Notification.h"

namespace velmar {

// "NSApplicationProcessIdentifier" of a workspace notification's user info, when it is a number
// convertible exactly to a process identifier.
inline std::optional<Pid> notificationProcessIdentifier(
    const platform::workspace::Notification& notification) {
    if (!notification.userInfo) {
        return std::nullopt;
    }
    auto entry = notification.userInfo->find(std::string(platform::workspace::keys::processIdentifier));
    if (entry == notification.userInfo->end()) {
        return std::nullopt;
    }
    return entry->second.numberAs<Pid>();
}

}  // namespace velmar
