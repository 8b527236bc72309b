/*
 * Shows the shortcut of the bound hotkey and drives recording and clearing from clicks. Wiring
 * supplies the collaborators and subscribes to the buttons and the store; from then on, changes of
 * binding, recording state or store end in refresh, which derives the text and button states
 * afresh. Results and store notices can arrive on other threads, so they are moved to the main
 * queue before they touch the view. A number per recording keeps a late result from ending a newer
 * one.
 */
#include "Frameworks/Hotkey/Recorder/HotkeyRecorderView.h"

#include "Platform/Events/KeyNames.h"
#include "Support/Dispatch/Queue.h"

namespace hotkey {

// The text takes 60% of the width and each button 20%: in a frame 200 wide the text covers 0 to
// 120, Record 120 to 160 and Clear 160 to 200.
HotkeyRecorderView::HotkeyRecorderView(platform::Rect frame)
    : View(frame),
      textField(std::make_shared<platform::ui::TextField>(
          platform::Rect(0, 0, frame.width() * 0.6, frame.height()))),
      recordButton(platform::ui::Button::pushButton(
          "Record",
          platform::Rect(frame.width() * 0.6, 0, frame.width() * 0.2, frame.height()))),
      clearButton(platform::ui::Button::pushButton(
          "Clear",
          platform::Rect(frame.width() * 0.8, 0, frame.width() * 0.2, frame.height()))) {
    textField->setStringValue(placeholderText);
    // It shows the shortcut and is not typed into: a click on it records (it passes the click on to
    // this view), and Tab goes past it to the buttons.
    textField->setEditable(false);
    textField->setSelectable(false);
    textField->setBordered(false);
    textField->setDrawsBackground(false);
}

void HotkeyRecorderView::wire(std::shared_ptr<HotkeyStore> hotkeyStore,
                              std::shared_ptr<ModifierFlagsStringMapper> modifierFlagsStringMapper,
                              std::shared_ptr<KeyCodeStringMapper> keyCodeStringMapper,
                              std::shared_ptr<HotkeyRecorder> hotkeyRecorder) {
    // Wiring a view again must not add the same controls a second time.
    if (subviews().empty()) {
        addSubview(textField);
        addSubview(recordButton);
        addSubview(clearButton);
    }
    // isWired() looks at the store alone, and the other three are then used without a null check,
    // so all four have to be set together.
    hotkeyStore_ = std::move(hotkeyStore);
    modifierFlagsStringMapper_ = std::move(modifierFlagsStringMapper);
    keyCodeStringMapper_ = std::move(keyCodeStringMapper);
    hotkeyRecorder_ = std::move(hotkeyRecorder);
    // Drops the subscriptions of an earlier wiring; otherwise one tap would be handled twice.
    disposeBag_ = rx::DisposeBag();

    // The view owns the buttons and the bag, so handlers holding it strongly would keep it alive
    // in a cycle.
    std::weak_ptr<HotkeyRecorderView> weakSelf = self<HotkeyRecorderView>();
    recordButton->rxTap()
        .subscribe([weakSelf](const rx::Unit&) {
            if (auto self = weakSelf.lock()) {
                self->startRecording();
            }
        })
        .disposed(disposeBag_);
    clearButton->rxTap()
        .subscribe([weakSelf](const rx::Unit&) {
            if (auto self = weakSelf.lock()) {
                self->clear();
            }
        })
        .disposed(disposeBag_);
    // The store tells of changes on the thread that made them.
    hotkeyStore_->changes()
        .subscribe([weakSelf](const rx::Unit&) {
            dispatch::Queue::main()->async([weakSelf] {
                if (auto self = weakSelf.lock()) {
                    self->refresh();
                }
            });
        })
        .disposed(disposeBag_);
    refresh();
}

// A recording under way was started with the old binding's names, so it is cancelled before the
// binding changes; its result would otherwise go to the hotkey no longer shown.
void HotkeyRecorderView::setHotkeyBinding(std::optional<HotkeyBinding> binding) {
    if (recording_ && hotkeyRecorder_) {
        hotkeyRecorder_->cancel();
        recording_ = false;
    }
    hotkeyBinding_ = std::move(binding);
    refresh();
}

void HotkeyRecorderView::startRecording() {
    if (!isWired() || !hotkeyBinding_) {
        return;
    }
    if (recording_) {
        hotkeyRecorder_->cancel();
    }
    recording_ = true;
    // Each recording takes a new number, and its completion acts only while that number is
    // current. If a click during recording 1 starts recording 2, the late completion of 1 finds 2
    // and leaves the prompt alone.
    const std::uint64_t number = ++recordingNumber_;
    refresh();
    std::weak_ptr<HotkeyRecorderView> weakSelf = self<HotkeyRecorderView>();
    hotkeyRecorder_->record(hotkeyBinding_->hotkeyName, hotkeyBinding_->childHotkeyName,
                            [weakSelf, number](const HotkeyRecordingResult&) {
                                dispatch::Queue::main()->async([weakSelf, number] {
                                    auto self = weakSelf.lock();
                                    if (!self || self->recordingNumber_ != number) {
                                        return;
                                    }
                                    self->recording_ = false;
                                    self->refresh();
                                });
                            });
}

// The guard matters because views can share one recorder, whose cancel() names no recording: an
// idle view could otherwise end another view's recording.
void HotkeyRecorderView::cancelRecording() {
    if (!recording_) {
        return;
    }
    recording_ = false;
    // Makes the completion of the cancelled recording stale, as the view has already reset itself.
    ++recordingNumber_;
    hotkeyRecorder_->cancel();
    refresh();
}

void HotkeyRecorderView::clear() {
    if (!isWired() || !hotkeyBinding_) {
        return;
    }
    hotkeyStore_->clearHotkey(hotkeyBinding_->hotkeyName, hotkeyBinding_->childHotkeyName);
    // Updates the view at once instead of waiting for the store's notice, which takes a turn of
    // the main queue.
    refresh();
}

void HotkeyRecorderView::mouseDown(const platform::ui::Event&) {
    startRecording();
}

// Gives nothing when the view is unwired or unbound, when the store has no enabled combination, or
// when either part has no text, so half a shortcut is never shown.
std::optional<std::string> HotkeyRecorderView::shortcutText() const {
    if (!isWired() || !hotkeyBinding_) {
        return std::nullopt;
    }
    auto model =
        hotkeyStore_->enabledHotkeyModel(hotkeyBinding_->hotkeyName, hotkeyBinding_->childHotkeyName);
    if (!model) {
        return std::nullopt;
    }
    auto modifiers = modifierFlagsStringMapper_->map(*model);
    auto key = keyCodeStringMapper_->map(*model);
    if (!modifiers || !key) {
        return std::nullopt;
    }
    // Without modifiers the key stands alone, with no separator before it.
    return modifiers->empty() ? *key : platform::events::joinedHotkeyText(*modifiers, *key, " ");
}

void HotkeyRecorderView::refresh() {
    if (recording_) {
        textField->setStringValue(recordingText);
    } else {
        textField->setStringValue(shortcutText().value_or(placeholderText));
    }
    // Read from the store even during a recording, so the clear button depends on the stored
    // shortcut and not on the prompt being shown.
    const bool hasShortcut = shortcutText().has_value();
    clearButton->setHidden(!hotkeyBinding_ || hotkeyBinding_->hidesClearButton || !hasShortcut);
    // The same condition under which startRecording goes ahead, so an enabled button always has
    // something to record for.
    recordButton->setEnabled(isWired() && hotkeyBinding_.has_value());
}

}  // namespace hotkey
