/*
 * Forwards start() to startClientReceiver() on an event channel that it keeps alive by shared
 * ownership; the channel must not be null, and repeated calls are passed on as they come, without
 * a guard.
 */
#pragma once

#include <memory>
#include <utility>

#include "Frameworks/Hotkey/EventTap/HotkeyEventChannel.h"
#include "Frameworks/Hotkey/Start/EventClientReceiverStarter.h"

namespace hotkey {

// Starts the client side of the framework's event channel.
class ChannelEventClientReceiverStarter final : public EventClientReceiverStarter {
public:
    explicit ChannelEventClientReceiverStarter(std::shared_ptr<HotkeyEventChannel> hotkeyEventChannel)
        : hotkeyEventChannel_(std::move(hotkeyEventChannel)) {}

    void start() override { hotkeyEventChannel_->startClientReceiver(); }

private:
    std::shared_ptr<HotkeyEventChannel> hotkeyEventChannel_;
};

}  // namespace hotkey
