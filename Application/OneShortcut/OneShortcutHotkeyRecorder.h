#pragma once

#include <memory>

#include "Application/OneShortcut/GetsOneShortcutHotkeyRecordingResult.h"
#include "Application/OneShortcut/OneShortcutRegistry.h"
#include "Application/OneShortcut/StartsOneShortcutHotkeyRecording.h"
#include "Frameworks/Hotkey/EventTap/EventTapHandler.h"
#include "Support/Rx/PublishSubject.h"

namespace velmar {

// Records the next combination for one window and keeps it in the registry. The framework's
// result is handled on the main queue, and dropped when the recorder is gone by then:
// - a combination becomes the window's shortcut (`set`); a window without a number gets none and
//   the recording ends as `cancelled`;
// - a cancel leaves everything as it was (`cancelled`);
// - a clear removes the window's shortcut and ends the recording (`cleared`), so that the window,
//   which closes on it, never shows the removed shortcut.
class OneShortcutHotkeyRecorder final : public StartsOneShortcutHotkeyRecording,
                                        public GetsOneShortcutHotkeyRecordingResult,
                                        public std::enable_shared_from_this<OneShortcutHotkeyRecorder> {
public:
    OneShortcutHotkeyRecorder(std::shared_ptr<OneShortcutRegistry> oneShortcutRegistry,
                              std::shared_ptr<hotkey::EventTapHandler> eventTapHandler)
        : oneShortcutRegistry(std::move(oneShortcutRegistry)), eventTapHandler(std::move(eventTapHandler)) {}

    void startRecording(const Window& window, const std::optional<OneShortcutEntry>& currentEntry) override;
    rx::Observable<OneShortcutHotkeyRecordingResult> recordingResult() override {
        return publishSubject.asObservable();
    }

    const std::shared_ptr<OneShortcutRegistry> oneShortcutRegistry;
    const std::shared_ptr<hotkey::EventTapHandler> eventTapHandler;
    rx::PublishSubject<OneShortcutHotkeyRecordingResult> publishSubject;

private:
    void handle(const hotkey::HotkeyRecordingResult& result,
                const Window& window,
                const std::optional<OneShortcutEntry>& currentEntry);
};

}  // namespace velmar
