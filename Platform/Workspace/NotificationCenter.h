#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Workspace/Notification.h"

// The workspace's notification centre. An observer's block runs on the thread that posts the
// notification; the workspace posts its own notifications on the main thread, from the main run
// loop. A notification reaches the observers registered when it is posted.
namespace platform::workspace {

class NotificationCenter {
public:
    using Block = std::function<void(const Notification&)>;
    // Names one registration; pass it to removeObserver.
    using ObserverToken = std::shared_ptr<const void>;

    // Observes notifications named `name` (every name when empty) sent by `object` (any sender
    // when absent).
    ObserverToken addObserver(std::string name, std::optional<Value> object, Block block);
    // After this returns, the block is not called again for notifications posted on this thread;
    // a call already running elsewhere finishes. Removing twice is harmless.
    void removeObserver(const ObserverToken& token);
    void post(const Notification& notification);

    std::size_t observerCount() const;
    // Drops every registration (the headless desktop's reset).
    void removeAllObservers();

private:
    struct Entry;
    mutable std::mutex mutex_;
    std::vector<std::shared_ptr<Entry>> entries_;
};

// The shared workspace's centre.
NotificationCenter& notificationCenter();

}  // namespace platform::workspace
