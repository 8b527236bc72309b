#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Frameworks/Hotkey/Recorder/HotkeyBinding.h"
#include "Frameworks/Hotkey/Recorder/HotkeyRecorder.h"
#include "Frameworks/Hotkey/Store/HotkeyStore.h"
#include "Frameworks/Hotkey/Text/KeyCodeStringMapper.h"
#include "Frameworks/Hotkey/Text/ModifierFlagsStringMapper.h"
#include "Platform/UI/Controls/Button.h"
#include "Platform/UI/Text/TextField.h"
#include "Platform/UI/Views/View.h"
#include "Support/Rx/DisposeBag.h"

namespace hotkey {

// A control that shows the combination of one stored hotkey (`hotkeyBinding`) and lets the user
// record a new one (a click, or the record button) or clear it (the clear button). It works once a
// HotkeyRecorderViewInjector has wired it; before that, and without a binding, it shows the
// placeholder and records nothing. What it shows follows the store: a change made anywhere, a
// recording in another view included, is shown on the next turn of the main queue.
class HotkeyRecorderView final : public platform::ui::View {
public:
    static constexpr const char* placeholderText = "Click to record shortcut";
    static constexpr const char* recordingText = "Type shortcut…";

    explicit HotkeyRecorderView(platform::Rect frame = {});

    const std::optional<HotkeyBinding>& hotkeyBinding() const { return hotkeyBinding_; }
    void setHotkeyBinding(std::optional<HotkeyBinding> binding);

    // Records the next combination for the bound hotkey (Escape cancels, Backspace clears). A
    // recording in progress is cancelled first.
    void startRecording();
    // Ends a recording in progress of this view; the hotkey stays as it was. Its window calls it
    // when it closes or stops being key: the keys typed then are meant for something else.
    void cancelRecording();
    // Turns the bound hotkey off.
    void clear();
    bool isRecording() const { return recording_; }
    bool isWired() const { return hotkeyStore_ != nullptr; }

    // The text shown: "<modifiers> <key>" of the bound hotkey while it is on, the placeholder
    // otherwise, and the recording prompt during a recording.
    std::string displayedText() const { return textField->stringValue(); }

    void mouseDown(const platform::ui::Event& event) override;

    const std::shared_ptr<platform::ui::TextField> textField;
    const std::shared_ptr<platform::ui::Button> recordButton;
    const std::shared_ptr<platform::ui::Button> clearButton;

private:
    friend class HotkeyRecorderViewInjector;
    void wire(std::shared_ptr<HotkeyStore> hotkeyStore,
              std::shared_ptr<ModifierFlagsStringMapper> modifierFlagsStringMapper,
              std::shared_ptr<KeyCodeStringMapper> keyCodeStringMapper,
              std::shared_ptr<HotkeyRecorder> hotkeyRecorder);
    void refresh();
    std::optional<std::string> shortcutText() const;

    std::optional<HotkeyBinding> hotkeyBinding_;
    std::shared_ptr<HotkeyStore> hotkeyStore_;
    std::shared_ptr<ModifierFlagsStringMapper> modifierFlagsStringMapper_;
    std::shared_ptr<KeyCodeStringMapper> keyCodeStringMapper_;
    std::shared_ptr<HotkeyRecorder> hotkeyRecorder_;
    bool recording_ = false;
    // Tells the results of an earlier recording from those of the current one.
    std::uint64_t recordingNumber_ = 0;
    rx::DisposeBag disposeBag_;
};

}  // namespace hotkey
