#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_set>
#include <vector>

#include "Frameworks/Hotkey/EventTap/EventTapFlagsChangedListener.h"
#include "Frameworks/Hotkey/EventTap/HotkeyEventChannel.h"
#include "Frameworks/Hotkey/Model/HotkeyRecordingResult.h"
#include "Frameworks/Hotkey/Registry/HotkeyActionRegistry.h"
#include "Platform/Events/Event.h"
#include "Support/Logging/Logger.h"

namespace hotkey {

// What the framework's event tap does with each keyboard event. `handle` is the tap's callback
// (installed by the event tap installer); it runs on the tap's thread and answers at once.
//
// Key-down, in this order:
// 1. While a recording runs, the key belongs to the recording (see `recordHotkey`) and is
//    swallowed, bound hotkeys included.
// 2. Once the framework receives events (`HotkeyEventChannel`), a key whose key code and modifier
//    bits (Command, Option, Shift, Control; no other flag counts) match a bound hotkey is
//    swallowed, and the hotkey's action runs on the framework's thread with those modifier bits
//    and that key code, once per press.
// 3. Anything else passes on to the focused window.
// The key-up of a swallowed key-down is swallowed too; other key-ups pass.
//
// Modifier changes go to the one flags-changed listener, when there is one, which passes or
// swallows each; without a listener they pass.
class EventTapHandler final {
public:
    using RecordingCompletion = std::function<void(const HotkeyRecordingResult& result)>;
    // Whether a clear ends the recording (as a cancel or a recorded combination does).
    enum class ClearEndsRecording { no, yes };

    EventTapHandler(std::shared_ptr<HotkeyActionRegistry> hotkeyActionRegistry,
                    std::shared_ptr<HotkeyEventChannel> hotkeyEventChannel,
                    std::shared_ptr<logging::Logger> log);
    ~EventTapHandler();
    EventTapHandler(const EventTapHandler&) = delete;
    EventTapHandler& operator=(const EventTapHandler&) = delete;

    // The flags-changed listener. Setting one replaces the previous one whole (null removes it); the
    // tap reads it for each event, so a change applies from the next modifier change on, and a
    // listener being replaced may still answer the event in flight. The handler does not keep the
    // listener alive: whoever sets it owns it, and a listener that is gone counts as none.
    std::shared_ptr<EventTapFlagsChangedListener> flagsChangedListener() const;
    void setFlagsChangedListener(std::shared_ptr<EventTapFlagsChangedListener> listener);

    // Records the next combination the user types. The completion is called on the framework's
    // thread:
    // - Escape (without modifiers) ends the recording with `cancelled`;
    // - Backspace or forward Delete (without modifiers) report `cleared`, and the recording goes
    //   on, so that the user can type a new combination or cancel next;
    // - a key with Command, Option or Control (Shift may come with them), or a function key with
    //   or without modifiers, ends the recording with `recorded(flags:keycode:)`, modifier bits
    //   only;
    // - a key with no modifier or with Shift alone is not taken (it would take the key from every
    //   text field): it is swallowed and the recording goes on.
    // So a completion is called with any number of `cleared` and then once with `recorded` or
    // `cancelled`. With `ClearEndsRecording::yes` a clear is the last result instead. A new
    // recording cancels the one before (`cancelled` to its completion). The recording starts once
    // the record listener runs (HotkeyStartRecordListener); until then it waits.
    //
    // While a recording runs the handler holds the whole keyboard (platform::events::takeKeyboard),
    // so that every key reaches the tap whichever window has the focus; it gives it back when the
    // recording ends. When another application holds the keyboard the recording ends at once with
    // `cancelled`, and that is logged at error level.
    void recordHotkey(RecordingCompletion completion,
                      ClearEndsRecording clearEndsRecording = ClearEndsRecording::no);
    // Ends the running or waiting recording with `cancelled`; nothing when there is none.
    void cancelRecording();
    bool isRecording() const;

    // Lets recordings start (the framework's record listener).
    void startRecordListening();

    // Claims every bound combination from the platform now and again whenever the bindings change,
    // so that the keys reach the tap on a desktop that hands over only claimed keys. A combination
    // another application holds is logged once, by name, at error level; the others work.
    void claimBoundKeys();

    // The event tap's callback: the event to pass on, or nothing to swallow it.
    std::optional<platform::events::Event> handle(const platform::events::Event& event);

private:
    std::optional<platform::events::Event> keyDown(const platform::events::Event& event);
    std::optional<platform::events::Event> keyUp(const platform::events::Event& event);
    void deliver(const RecordingCompletion& completion, HotkeyRecordingResult result);
    // Takes or gives back the keyboard as the recording now requires.
    void followRecordingWithKeyboard();

    std::shared_ptr<HotkeyActionRegistry> hotkeyActionRegistry_;
    std::shared_ptr<HotkeyEventChannel> hotkeyEventChannel_;
    std::shared_ptr<logging::Logger> log_;

    mutable std::mutex mutex_;
    std::weak_ptr<EventTapFlagsChangedListener> flagsChangedListener_;
    // The completion of the running (or waiting) recording; empty when there is none.
    RecordingCompletion recording_;
    ClearEndsRecording clearEndsRecording_ = ClearEndsRecording::no;
    bool recordListening_ = false;
    std::mutex keyboardMutex_;  // one change of the keyboard at a time, in the order of the recordings
    bool keyboardTaken_ = false;
    std::unordered_set<platform::events::KeyCode> swallowedKeyUps_;
    std::mutex claimMutex_;  // one claim at a time, in the order of the changes
    std::vector<HotkeyModel> reportedHeld_;
    bool followsBindings_ = false;

    void claim();
};

}  // namespace hotkey
