/*
 * Adapts start() to startRecordListening() on the event tap handler, which it keeps alive by
 * shared ownership; the handler must not be null, and constructing the adapter does not yet start
 * the listening.
 */
#pragma once

#include <memory>
#include <utility>

#include "Frameworks/Hotkey/EventTap/EventTapHandler.h"
#include "Frameworks/Hotkey/Start/HotkeyStartRecordListener.h"

namespace hotkey {

// Lets the event tap handler start recordings.
class EventTapHotkeyStartRecordListener final : public HotkeyStartRecordListener {
public:
    explicit EventTapHotkeyStartRecordListener(std::shared_ptr<EventTapHandler> eventTapHandler)
        : eventTapHandler_(std::move(eventTapHandler)) {}

    void start() override { eventTapHandler_->startRecordListening(); }

private:
    std::shared_ptr<EventTapHandler> eventTapHandler_;
};

}  // namespace hotkey
