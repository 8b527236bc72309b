/*
 * Answers the view controller from the application and window fixed at opening. The entry is
 * looked up once and shared by the shortcut text, hasShortcut() and the start of the recording, so
 * all three speak of the same shortcut. The recorder's results are reduced to a plain signal that
 * the recording is over.
 */
#include "Application/OneShortcut/OneShortcutRecorderViewModel.h"

#include "Platform/Events/KeyNames.h"

namespace velmar {

OneShortcutRecorderViewModel::OneShortcutRecorderViewModel(
    std::shared_ptr<platform::workspace::RunningApplication> application,
    std::shared_ptr<Window> focusedWindow,
    std::shared_ptr<GetsOneShortcutEntryForWindow> getsOneShortcutEntryForWindow,
    std::shared_ptr<hotkey::ModifierFlagsStringMapper> modifierFlagsStringMapper,
    std::shared_ptr<hotkey::KeyCodeStringMapper> keyCodeStringMapper,
    std::shared_ptr<StartsOneShortcutHotkeyRecording> startsOneShortcutHotkeyRecording,
    std::shared_ptr<GetsOneShortcutHotkeyRecordingResult> getsOneShortcutHotkeyRecordingResult)
    : application(std::move(application)),
      focusedWindow(std::move(focusedWindow)),
      getsOneShortcutEntryForWindow_(std::move(getsOneShortcutEntryForWindow)),
      modifierFlagsStringMapper_(std::move(modifierFlagsStringMapper)),
      keyCodeStringMapper_(std::move(keyCodeStringMapper)),
      startsOneShortcutHotkeyRecording_(std::move(startsOneShortcutHotkeyRecording)),
      getsOneShortcutHotkeyRecordingResult_(std::move(getsOneShortcutHotkeyRecordingResult)) {}

// The outer optional tells whether the lookup was made, the inner one whether the window has a
// shortcut. An empty answer is therefore kept too and not looked up again. The reference returned
// points into this object.
const std::optional<OneShortcutEntry>& OneShortcutRecorderViewModel::currentEntry() {
    if (!currentEntry_) {
        currentEntry_ = getsOneShortcutEntryForWindow_->oneShortcutEntry(*focusedWindow);
    }
    return *currentEntry_;
}

std::optional<std::string> OneShortcutRecorderViewModel::currentShortcut() {
    const auto& entry = currentEntry();
    if (!entry) {
        return std::nullopt;
    }
    auto modifiers = modifierFlagsStringMapper_->map(entry->hotkeyModel);
    auto key = keyCodeStringMapper_->map(entry->hotkeyModel);
    // One missing text drops the whole line, hint included, although hasShortcut() still returns
    // true.
    if (!modifiers || !key) {
        return std::nullopt;
    }
    return platform::events::joinedHotkeyText(*modifiers, *key, " ") + unregisterHint;
}

// Lets the three final results through and holds back `notStarted`, which would otherwise close
// the window as if the recording had ended.
rx::Observable<rx::Unit> OneShortcutRecorderViewModel::complete() {
    return getsOneShortcutHotkeyRecordingResult_->recordingResult()
        .filter([](OneShortcutHotkeyRecordingResult result) {
            return result == OneShortcutHotkeyRecordingResult::set ||
                   result == OneShortcutHotkeyRecordingResult::cancelled ||
                   result == OneShortcutHotkeyRecordingResult::cleared;
        })
        .map([](OneShortcutHotkeyRecordingResult) { return rx::unit; });
}

// A window with the number 0 is passed on as well; the recorder ends that recording as
// `cancelled`.
void OneShortcutRecorderViewModel::startRecording() {
    startsOneShortcutHotkeyRecording_->startRecording(*focusedWindow, currentEntry());
}

}  // namespace velmar
