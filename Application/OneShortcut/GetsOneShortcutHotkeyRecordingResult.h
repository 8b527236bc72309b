/*
 * Publishes how recordings end, separately from the interface that starts them, so that a listener
 * needs no access to recording.
 */
#pragma once

#include "Application/OneShortcut/OneShortcutHotkeyRecordingResult.h"
#include "Support/Rx/Observable.h"

namespace velmar {

class GetsOneShortcutHotkeyRecordingResult {
public:
    virtual ~GetsOneShortcutHotkeyRecordingResult() = default;

    virtual rx::Observable<OneShortcutHotkeyRecordingResult> recordingResult() = 0;
};

}  // namespace velmar
