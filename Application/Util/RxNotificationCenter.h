#pragma once

#include <optional>
#include <string>

#include "Platform/Foundation/Value.h"
#include "Platform/Workspace/Notification.h"
#include "Support/Rx/Observable.h"

namespace velmar {

// Workspace notifications of one name as a stream. Each subscription adds one observer to the shared
// workspace's notification centre, whose block runs on the posting thread (the main thread for the
// workspace's own notifications); disposing the subscription removes it.
class RxNotificationCenter {
public:
    rx::Observable<platform::workspace::Notification> observe(
        std::string name,
        std::optional<platform::Value> object = std::nullopt);
};

}  // namespace velmar
