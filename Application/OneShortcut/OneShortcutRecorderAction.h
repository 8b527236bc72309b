/*
 * Turns a press of the hotkey into a call of the opener it was built with, whatever flags and
 * number come with the press.
 */
#pragma once

#include <memory>

#include "Application/OneShortcut/OpensOneShortcutRecorder.h"
#include "Frameworks/Hotkey/Model/HotkeyAction.h"

namespace velmar {

// The recorder hotkey: opens the recorder for the focused window.
class OneShortcutRecorderAction final : public hotkey::HotkeyAction {
public:
    explicit OneShortcutRecorderAction(std::shared_ptr<OpensOneShortcutRecorder> opensOneShortcutRecorder)
        : opensOneShortcutRecorder(std::move(opensOneShortcutRecorder)) {}

    // Returns true even when no window opens, since open() reports no outcome.
    bool performAction(hotkey::EventFlags, std::int64_t) override {
        opensOneShortcutRecorder->open();
        return true;
    }

    const std::shared_ptr<OpensOneShortcutRecorder> opensOneShortcutRecorder;
};

}  // namespace velmar
