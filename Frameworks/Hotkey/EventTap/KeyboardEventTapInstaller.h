#pragma once

#include <memory>
#include <mutex>

#include "Frameworks/Hotkey/EventTap/EventTapHandler.h"
#include "Frameworks/Hotkey/EventTap/EventTapInstaller.h"
#include "Platform/Events/EventTap.h"
#include "Support/Logging/Logger.h"

namespace hotkey {

// Installs one event tap for key-down, key-up and flags-changed events, which hands every event to
// the event tap handler. The tap lives as long as this installer; installing again while it is in
// place does nothing (no second tap, so no hotkey fires twice). When the platform refuses the tap,
// that is logged at error level and the next call tries again.
class KeyboardEventTapInstaller final : public EventTapInstaller {
public:
    KeyboardEventTapInstaller(std::shared_ptr<EventTapHandler> eventTapHandler,
                              std::shared_ptr<logging::Logger> log);

    void install() override;
    bool isInstalled() const;

private:
    std::shared_ptr<EventTapHandler> eventTapHandler_;
    std::shared_ptr<logging::Logger> log_;
    mutable std::mutex mutex_;
    std::shared_ptr<platform::events::EventTap> eventTap_;
};

}  // namespace hotkey
