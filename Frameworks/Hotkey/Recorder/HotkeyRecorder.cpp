/*
 * Joins the event tap handler, which captures the keys, to the store, which keeps the outcome. The
 * callback given to the handler applies the result to the store first and then passes it to the
 * caller's completion, so a completion that reads the store sees the change.
 */
#include "Frameworks/Hotkey/Recorder/HotkeyRecorder.h"

#include <utility>

namespace hotkey {

HotkeyRecorder::HotkeyRecorder(std::shared_ptr<EventTapHandler> eventTapHandler,
                               std::shared_ptr<HotkeyStore> hotkeyStore)
    : eventTapHandler_(std::move(eventTapHandler)), hotkeyStore_(std::move(hotkeyStore)) {}

void HotkeyRecorder::record(std::string hotkeyName,
                            std::optional<std::string> childHotkeyName,
                            Completion completion) {
    // The callback holds the store and the names itself, not this recorder, so it doesn't depend
    // on the recorder still existing when the result arrives.
    eventTapHandler_->recordHotkey(
        [store = hotkeyStore_, hotkeyName = std::move(hotkeyName),
         childHotkeyName = std::move(childHotkeyName),
         completion = std::move(completion)](const HotkeyRecordingResult& result) {
            switch (result.kind) {
                case HotkeyRecordingResult::Kind::recorded:
                    store->setHotkey(hotkeyName, childHotkeyName, *result.hotkeyModel());
                    break;
                case HotkeyRecordingResult::Kind::cleared:
                    store->clearHotkey(hotkeyName, childHotkeyName);
                    break;
                case HotkeyRecordingResult::Kind::cancelled:
                    break;
            }
            // An empty completion is allowed; calling an empty std::function would throw.
            if (completion) {
                completion(result);
            }
        },
        EventTapHandler::ClearEndsRecording::yes);
}

void HotkeyRecorder::cancel() {
    eventTapHandler_->cancelRecording();
}

}  // namespace hotkey
