/*
 * Carries the shared opener to the code that builds the hotkey's action; it creates no action
 * itself, and the opener is read from its public field.
 */
#pragma once

#include <memory>

#include "Application/OneShortcut/OpensOneShortcutRecorder.h"

namespace velmar {

class OneShortcutRecorderActionFactory {
public:
    explicit OneShortcutRecorderActionFactory(
        std::shared_ptr<OpensOneShortcutRecorder> opensOneShortcutRecorder)
        : opensOneShortcutRecorder(std::move(opensOneShortcutRecorder)) {}

    const std::shared_ptr<OpensOneShortcutRecorder> opensOneShortcutRecorder;
};

}  // namespace velmar
