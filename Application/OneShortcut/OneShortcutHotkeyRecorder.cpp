/*
 * Carries a captured combination from the event tap to the main queue, updates the registry there
 * and then tells subscribers how the recording ended. The registry is changed before the outcome
 * is published, so a subscriber that reads it sees the final state.
 */
#include "Application/OneShortcut/OneShortcutHotkeyRecorder.h"

#include "Support/Dispatch/Queue.h"

namespace velmar {

void OneShortcutHotkeyRecorder::startRecording(const Window& window,
                                               const std::optional<OneShortcutEntry>& currentEntry) {
    std::weak_ptr<OneShortcutHotkeyRecorder> weakSelf = weak_from_this();
    // The window and its entry are captured by value, because the callback runs after the caller's
    // references may have ended.
    eventTapHandler->recordHotkey(
        [weakSelf, window, currentEntry](const hotkey::HotkeyRecordingResult& result) {
            dispatch::Queue::main()->async([weakSelf, window, currentEntry, result] {
                if (auto self = weakSelf.lock()) {
                    self->handle(result, window, currentEntry);
                }
            });
        },
        hotkey::EventTapHandler::ClearEndsRecording::yes);
}

void OneShortcutHotkeyRecorder::handle(const hotkey::HotkeyRecordingResult& result,
                                       const Window& window,
                                       const std::optional<OneShortcutEntry>& currentEntry) {
    switch (result.kind) {
        case hotkey::HotkeyRecordingResult::Kind::recorded: {
            // Removal comes first because unbinding goes by combination: if K is recorded again
            // for a window that already has K, the opposite order would unbind the new shortcut.
            if (currentEntry) {
                oneShortcutRegistry->removeEntry(currentEntry->window.windowID);
            }
            // False for a window without a number, which is then reported as cancelled.
            const bool registered = oneShortcutRegistry->registerHotkey(
                hotkey::HotkeyModel(result.flags, result.keycode), window);
            publishSubject.onNext(registered ? OneShortcutHotkeyRecordingResult::set
                                             : OneShortcutHotkeyRecordingResult::cancelled);
            return;
        }
        case hotkey::HotkeyRecordingResult::Kind::cancelled:
            publishSubject.onNext(OneShortcutHotkeyRecordingResult::cancelled);
            return;
        case hotkey::HotkeyRecordingResult::Kind::cleared:
            // With no entry there is nothing to remove, but the outcome is still published so that
            // the recording ends.
            if (currentEntry) {
                oneShortcutRegistry->removeEntry(currentEntry->window.windowID);
            }
            publishSubject.onNext(OneShortcutHotkeyRecordingResult::cleared);
            return;
    }
}

}  // namespace velmar
