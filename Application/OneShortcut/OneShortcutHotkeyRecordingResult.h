#pragma once

namespace velmar {

// How a recording in the recorder window ended. `set`, `cancelled` and `cleared` are published;
// each closes the window.
enum class OneShortcutHotkeyRecordingResult { notStarted, set, cancelled, cleared };

}  // namespace velmar
