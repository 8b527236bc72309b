/*
 * Forwards start() to startServerReceiver() on an event channel that it keeps alive by shared
 * ownership; the channel must not be null, and nothing is started until start() is called,
 * construction included.
 */
#pragma once

#include <memory>
#include <utility>

#include "Frameworks/Hotkey/EventTap/HotkeyEventChannel.h"
#include "Frameworks/Hotkey/Start/EventReceiverStarter.h"

namespace hotkey {

// Starts the server side of the framework's event channel.
class ChannelEventReceiverStarter final : public EventReceiverStarter {
public:
    explicit ChannelEventReceiverStarter(std::shared_ptr<HotkeyEventChannel> hotkeyEventChannel)
        : hotkeyEventChannel_(std::move(hotkeyEventChannel)) {}

    void start() override { hotkeyEventChannel_->startServerReceiver(); }

private:
    std::shared_ptr<HotkeyEventChannel> hotkeyEventChannel_;
};

}  // namespace hotkey
