/*
 * Forwards the start-up call dispatchAll() to an event channel whose ownership it shares; the
 * channel must not be null, and this class keeps no record of whether dispatching has already
 * begun.
 */
#pragma once

#include <memory>
#include <utility>

#include "Frameworks/Hotkey/EventTap/HotkeyEventChannel.h"
#include "Frameworks/Hotkey/Start/AllEventsDispatcher.h"

namespace hotkey {

// Starts dispatching on the framework's event channel.
class ChannelAllEventsDispatcher final : public AllEventsDispatcher {
public:
    explicit ChannelAllEventsDispatcher(std::shared_ptr<HotkeyEventChannel> hotkeyEventChannel)
        : hotkeyEventChannel_(std::move(hotkeyEventChannel)) {}

    void dispatchAll() override { hotkeyEventChannel_->dispatchAll(); }

private:
    std::shared_ptr<HotkeyEventChannel> hotkeyEventChannel_;
};

}  // namespace hotkey
