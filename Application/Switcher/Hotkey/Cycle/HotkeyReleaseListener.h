#pragma once

#include <atomic>
#include <memory>
#include <optional>

#include "Application/Switcher/Hotkey/Cycle/CycleLifecycleManager.h"
#include "Frameworks/Hotkey/EventTap/EventTapFlagsChangedListener.h"
#include "Frameworks/Hotkey/EventTap/EventTapHandler.h"
#include "Frameworks/Hotkey/Model/HotkeyModel.h"
#include "Support/Logging/Logger.h"

namespace velmar {

// Watches the modifiers of the cycle hotkey that opened a switcher and stops the cycle once none of
// them is held any more.
//
// Only the Command, Option, Shift and Control bits of the launch flags are watched: any other bit
// the launch flags carry (a device or Caps Lock bit) could otherwise keep a release from ever
// counting. The event tap calls `flagsChanged` on its own thread; the stop always runs on the main
// queue, once, however many releasing events arrive before the main queue runs. Make it with
// std::make_shared: it installs itself in the event tap.
class HotkeyReleaseListener final : public hotkey::EventTapFlagsChangedListener,
                                    public std::enable_shared_from_this<HotkeyReleaseListener> {
public:
    HotkeyReleaseListener(std::shared_ptr<logging::Logger> log,
                          hotkey::EventFlags cgEventFlags,
                          std::shared_ptr<hotkey::EventTapHandler> eventTapHandler);

    // Begins watching. When the watched modifiers are already up (a quick tap), stops the cycle at
    // once, on this thread, before returning.
    void start();
    // Passes an event that still holds a watched modifier; swallows a releasing one and schedules
    // the stop on the main queue.
    std::optional<platform::events::Event> flagsChanged(const platform::events::Event& event) override;
    // Ends watching.
    void stop();

    hotkey::EventFlags cgEventFlags() const { return cgEventFlags_; }
    // The watched modifier bits: those of the launch flags among Command, Option, Shift, Control.
    hotkey::EventFlags watchedFlags() const { return watchedFlags_; }

    // Set by the opening action; read on the main queue.
    std::atomic<std::weak_ptr<CycleLifecycleManager>> cycleLifecycleManager;

private:
    const std::shared_ptr<logging::Logger> log_;
    const hotkey::EventFlags cgEventFlags_;
    const hotkey::EventFlags watchedFlags_;
    const std::shared_ptr<hotkey::EventTapHandler> eventTapHandler_;
    // Whether a release has already scheduled the stop.
    std::atomic<bool> stopScheduled_{false};
};

}  // namespace velmar
