#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Application/OneShortcut/GetsOneShortcutEntryForWindow.h"
#include "Application/OneShortcut/GetsOneShortcutHotkeyRecordingResult.h"
#include "Application/OneShortcut/StartsOneShortcutHotkeyRecording.h"
#include "Frameworks/Hotkey/Text/KeyCodeStringMapper.h"
#include "Frameworks/Hotkey/Text/ModifierFlagsStringMapper.h"
#include "Platform/Workspace/RunningApplication.h"
#include "Support/Rx/Observable.h"
#include "Support/Rx/Unit.h"

namespace velmar {

// What the recorder window shows for the window that was focused when it opened, and when it is
// done. The window's current entry is read once, when first asked for.
class OneShortcutRecorderViewModel {
public:
    // Shown after the current shortcut's text.
    static constexpr const char* unregisterHint = " (Press backspace to unregister)";
    // Shown instead of a shortcut for a window whose number could not be read.
    static constexpr const char* cannotBindText = "A shortcut cannot be bound to this window.";

    OneShortcutRecorderViewModel(
        std::shared_ptr<platform::workspace::RunningApplication> application,
        std::shared_ptr<Window> focusedWindow,
        std::shared_ptr<GetsOneShortcutEntryForWindow> getsOneShortcutEntryForWindow,
        std::shared_ptr<hotkey::ModifierFlagsStringMapper> modifierFlagsStringMapper,
        std::shared_ptr<hotkey::KeyCodeStringMapper> keyCodeStringMapper,
        std::shared_ptr<StartsOneShortcutHotkeyRecording> startsOneShortcutHotkeyRecording,
        std::shared_ptr<GetsOneShortcutHotkeyRecordingResult> getsOneShortcutHotkeyRecordingResult);

    const std::optional<OneShortcutEntry>& currentEntry();
    bool hasShortcut() { return currentEntry().has_value(); }
    // "<modifiers> <key> (Press backspace to unregister)" ("⌃⌥ K …"; on an X11 session
    // "Ctrl+Alt+K …"); nothing without an entry, or when a text of its combination is missing.
    std::optional<std::string> currentShortcut();
    const std::string& windowTitle() const { return focusedWindow->title; }
    const std::optional<std::string>& processTitle() const { return application->localizedName(); }
    // False for a window whose number could not be read: a recording then binds nothing.
    bool canBindShortcut() const { return focusedWindow->windowID != 0; }
    // One value each time the recording ends (set, cancelled or cleared).
    rx::Observable<rx::Unit> complete();

    void startRecording();

    const std::shared_ptr<platform::workspace::RunningApplication> application;
    const std::shared_ptr<Window> focusedWindow;

private:
    std::shared_ptr<GetsOneShortcutEntryForWindow> getsOneShortcutEntryForWindow_;
    std::shared_ptr<hotkey::ModifierFlagsStringMapper> modifierFlagsStringMapper_;
    std::shared_ptr<hotkey::KeyCodeStringMapper> keyCodeStringMapper_;
    std::shared_ptr<StartsOneShortcutHotkeyRecording> startsOneShortcutHotkeyRecording_;
    std::shared_ptr<GetsOneShortcutHotkeyRecordingResult> getsOneShortcutHotkeyRecordingResult_;
    std::optional<std::optional<OneShortcutEntry>> currentEntry_;
};

}  // namespace velmar
