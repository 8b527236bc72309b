#pragma once

#include <memory>

#include "Frameworks/Hotkey/Recorder/HotkeyRecorder.h"
#include "Frameworks/Hotkey/Recorder/HotkeyRecorderView.h"
#include "Frameworks/Hotkey/Store/HotkeyStore.h"
#include "Frameworks/Hotkey/Text/KeyCodeStringMapper.h"
#include "Frameworks/Hotkey/Text/ModifierFlagsStringMapper.h"

namespace hotkey {

// What a preferences window needs to wire its hotkey recorder views: the store the views show and
// change, the texts of modifiers and key codes, and the one recorder.
class HotkeyRecorderViewInjector {
public:
    HotkeyRecorderViewInjector(std::shared_ptr<HotkeyStore> hotkeyStore,
                               std::shared_ptr<ModifierFlagsStringMapper> modifierFlagsStringMapper,
                               std::shared_ptr<KeyCodeStringMapper> keyCodeStringMapper,
                               std::shared_ptr<HotkeyRecorder> hotkeyRecorder)
        : hotkeyStore(std::move(hotkeyStore)),
          modifierFlagsStringMapper(std::move(modifierFlagsStringMapper)),
          keyCodeStringMapper(std::move(keyCodeStringMapper)),
          hotkeyRecorder(std::move(hotkeyRecorder)) {}

    // Wires a view to the store, the texts and the recorder; it then shows and records the hotkey
    // named by its binding. Nothing for a null view (an outlet the interface file left empty).
    void inject(const std::shared_ptr<HotkeyRecorderView>& recorderView) const {
        if (recorderView) {
            recorderView->wire(hotkeyStore, modifierFlagsStringMapper, keyCodeStringMapper, hotkeyRecorder);
        }
    }

    const std::shared_ptr<HotkeyStore> hotkeyStore;
    const std::shared_ptr<ModifierFlagsStringMapper> modifierFlagsStringMapper;
    const std::shared_ptr<KeyCodeStringMapper> keyCodeStringMapper;
    const std::shared_ptr<HotkeyRecorder> hotkeyRecorder;
};

}  // namespace hotkey
