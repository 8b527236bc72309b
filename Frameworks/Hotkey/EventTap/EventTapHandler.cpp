/*
 * Decides for each keyboard event whether it feeds a hotkey recording, triggers a bound action or
 * goes on to the applications; an empty result swallows it. Recording results and actions are
 * posted to the channel, so they do not run while the user's input waits. mutex_ guards the
 * recording, the listener and the swallowed keys. keyboardMutex_ orders taking and releasing the
 * keyboard and is locked before mutex_, never after it. claimMutex_ does the same for key claims.
 */
#include "Frameworks/Hotkey/EventTap/EventTapHandler.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "Frameworks/Hotkey/Model/HotkeyKeyCodes.h"
#include "Frameworks/Hotkey/Text/KeyCodeStringMapper.h"
#include "Platform/Events/KeyClaims.h"
#include "Platform/Events/KeyNames.h"
#include "Support/Rx/Error.h"

namespace hotkey {

namespace {

using platform::events::Event;
using platform::events::EventType;

// Shift is left out, since Shift with a letter is ordinary typing: Shift+A is passed over, while
// Shift+Command+A is recorded with both flags.
constexpr EventFlags kRecordingModifiers =
    platform::events::maskCommand | platform::events::maskAlternate | platform::events::maskControl;

// What a key-down means to a recording: a result, whether it ends the recording, or nothing (the
// key is not taken and the recording goes on).
struct RecordingStep {
    HotkeyRecordingResult result;
    bool ends = false;
};

// Plain Escape and Delete are tested first. The modifier check further down would otherwise drop
// them as keys without modifiers. With Command held they skip these cases and are recorded like
// other keys.
std::optional<RecordingStep> recordingStep(const HotkeyModel& pressed) {
    const bool plain = pressed.flags == 0;
    if (plain && pressed.keycode == keycodes::escape) {
        return RecordingStep{HotkeyRecordingResult::cancelled(), true};
    }
    if (plain &&
        (pressed.keycode == keycodes::deleteBackward || pressed.keycode == keycodes::deleteForward)) {
        // Does not end the recording by itself; keyDown() turns this to true when the caller asked
        // for ClearEndsRecording::yes.
        return RecordingStep{HotkeyRecordingResult::cleared(), false};
    }
    // A function key may stand alone: plain F5 is recorded with flags 0, while a plain letter
    // gives no step.
    if ((pressed.flags & kRecordingModifiers) == 0 && keycodes::functionKeyNumber(pressed.keycode) == 0) {
        return std::nullopt;
    }
    return RecordingStep{HotkeyRecordingResult::recorded(pressed.flags, pressed.keycode), true};
}

}  // namespace

EventTapHandler::EventTapHandler(std::shared_ptr<HotkeyActionRegistry> hotkeyActionRegistry,
                                 std::shared_ptr<HotkeyEventChannel> hotkeyEventChannel,
                                 std::shared_ptr<logging::Logger> log)
    : hotkeyActionRegistry_(std::move(hotkeyActionRegistry)),
      hotkeyEventChannel_(std::move(hotkeyEventChannel)),
      log_(std::move(log)) {}

EventTapHandler::~EventTapHandler() {
    if (followsBindings_) {
        // The registry is shared and may outlive this object, while its change handler holds a
        // bare this.
        hotkeyActionRegistry_->setChangeHandler(nullptr);
    }
    if (keyboardTaken_) {
        platform::events::releaseKeyboard();
    }
}

std::shared_ptr<EventTapFlagsChangedListener> EventTapHandler::flagsChangedListener() const {
    std::lock_guard lock(mutex_);
    return flagsChangedListener_.lock();
}

void EventTapHandler::setFlagsChangedListener(std::shared_ptr<EventTapFlagsChangedListener> listener) {
    std::lock_guard lock(mutex_);
    // Kept as a weak reference, so the caller must keep the listener alive. Once it is gone,
    // modifier changes pass through unchanged.
    flagsChangedListener_ = listener;
}

void EventTapHandler::recordHotkey(RecordingCompletion completion, ClearEndsRecording clearEndsRecording) {
    RecordingCompletion previous;
    bool waits = false;
    {
        std::lock_guard lock(mutex_);
        // The swap happens under the lock, so each completion is taken out by one caller only. The
        // old one is told it was cancelled after the lock is released.
        previous = std::exchange(recording_, std::move(completion));
        clearEndsRecording_ = clearEndsRecording;
        waits = !recordListening_;
    }
    if (previous) {
        log_->debug("A new recording cancels the one before.", "recordHotkey(completion:)");
        deliver(previous, HotkeyRecordingResult::cancelled());
    }
    log_->debug(waits ? "Recording waits for the record listener." : "Recording started.",
                "recordHotkey(completion:)");
    // May end the new recording at once with a cancelled result, if the keyboard cannot be taken.
    followRecordingWithKeyboard();
}

void EventTapHandler::cancelRecording() {
    RecordingCompletion previous;
    {
        std::lock_guard lock(mutex_);
        previous = std::exchange(recording_, nullptr);
    }
    if (previous) {
        log_->debug("Recording cancelled.", "cancelRecording()");
        deliver(previous, HotkeyRecordingResult::cancelled());
    }
    followRecordingWithKeyboard();
}

// A real desktop hands the process only the keys it claimed: without the whole keyboard a
// recording would see nothing but the bound hotkeys, and every other key would go to the focused
// window.
void EventTapHandler::followRecordingWithKeyboard() {
    // Makes comparing and changing keyboardTaken_ one step when several threads start or end
    // recordings. mutex_ is not held during the platform calls, so key handling does not wait for
    // them.
    std::lock_guard keyboardLock(keyboardMutex_);
    bool wanted = false;
    {
        std::lock_guard lock(mutex_);
        // Read afresh here and not passed in, so a late caller acts on the current state. If one
        // recording replaced another, the keyboard simply stays taken.
        wanted = recording_ && recordListening_;
    }
    if (wanted == keyboardTaken_) {
        return;
    }
    if (!wanted) {
        platform::events::releaseKeyboard();
        keyboardTaken_ = false;
        return;
    }
    if (platform::events::takeKeyboard()) {
        keyboardTaken_ = true;
        return;
    }
    RecordingCompletion refused;
    {
        std::lock_guard lock(mutex_);
        // The recording may have been cancelled since it was checked above, hence the test for an
        // empty completion before delivering.
        refused = std::exchange(recording_, nullptr);
    }
    log_->error("Recording ended: another application holds the keyboard, so no key would reach it.",
                "recordHotkey(completion:)");
    if (refused) {
        deliver(refused, HotkeyRecordingResult::cancelled());
    }
}

bool EventTapHandler::isRecording() const {
    std::lock_guard lock(mutex_);
    return static_cast<bool>(recording_);
}

void EventTapHandler::startRecordListening() {
    {
        std::lock_guard lock(mutex_);
        recordListening_ = true;
    }
    // A recording requested earlier has been waiting without the keyboard; this takes it now.
    followRecordingWithKeyboard();
}

void EventTapHandler::claimBoundKeys() {
    {
        std::lock_guard lock(mutex_);
        // The change handler is installed once, however often this is called; the claim below is
        // repeated each time.
        if (!followsBindings_) {
            followsBindings_ = true;
            // The handler removes this again before it goes.
            hotkeyActionRegistry_->setChangeHandler([this] { claim(); });
        }
    }
    claim();
}

void EventTapHandler::claim() {
    std::lock_guard claimLock(claimMutex_);
    std::vector<platform::events::KeyCombination> keys;
    for (const HotkeyModel& combination : hotkeyActionRegistry_->combinations()) {
        // Codes outside 0 to 65535 are skipped. A stored 65584, cut to 16 bits, would become 48
        // and claim a different key.
        if (combination.keycode >= 0 && combination.keycode <= 0xFFFF) {
            keys.push_back(
                {combination.modifierFlags(), static_cast<platform::events::KeyCode>(combination.keycode)});
        }
    }
    std::vector<HotkeyModel> held;
    for (const auto& refused : platform::events::claimKeys(keys)) {
        HotkeyModel combination(refused.modifiers, refused.keyCode);
        held.push_back(combination);
        // Logged only if the previous claim did not report it. Refused in two claims running gives
        // one message; refused, granted and refused again gives two, because the list is replaced
        // after each claim.
        if (std::find(reportedHeld_.begin(), reportedHeld_.end(), combination) == reportedHeld_.end()) {
            log_->error(
                [&] {
                    // Named as the recorders show it, with the session's names of the keys
                    // ("Super+Tab" on X11).
                    const auto key = KeyCodeStringMapper().map(combination);
                    const std::string name =
                        key ? platform::events::hotkeyText(combination.modifierFlags(), *key, " ")
                            : platform::events::describe(refused);
                    return "Hotkey " + name +
                           " is held by another application; it does not work until that application lets "
                           "it go. The other hotkeys work.";
                },
                "claimBoundKeys()");
        }
    }
    reportedHeld_ = std::move(held);
}

std::optional<Event> EventTapHandler::handle(const Event& event) {
    switch (event.type()) {
        case EventType::flagsChanged: {
            // The returned pointer keeps the listener alive for the call, which runs without the
            // lock so that the listener can call back into the handler.
            auto listener = flagsChangedListener();
            if (!listener) {
                return event;
            }
            return listener->flagsChanged(event);
        }
        case EventType::keyDown:
            return keyDown(event);
        case EventType::keyUp:
            return keyUp(event);
        default:
            return event;
    }
}

std::optional<Event> EventTapHandler::keyDown(const Event& event) {
    const HotkeyModel pressed(modifierBits(event.flags()), event.keyCode());

    RecordingCompletion completion;
    std::optional<RecordingStep> step;
    bool recording = false;
    {
        // Testing, judging and ending the recording happen under one lock, so two keys cannot both
        // finish it.
        std::lock_guard lock(mutex_);
        if (recording_ && recordListening_) {
            recording = true;
            // Noted even for a key that means nothing to the recording, since its key-down is
            // swallowed too.
            swallowedKeyUps_.insert(event.keyCode());
            step = recordingStep(pressed);
            if (step && step->result.kind == HotkeyRecordingResult::Kind::cleared &&
                clearEndsRecording_ == ClearEndsRecording::yes) {
                step->ends = true;
            }
            if (step) {
                // A step that ends takes the completion away; one that goes on copies it. With
                // ClearEndsRecording not set to yes, Delete followed by Command+K calls the same
                // completion twice, first cleared, then recorded.
                completion = step->ends ? std::exchange(recording_, nullptr) : recording_;
            }
        }
    }
    if (recording) {
        if (step) {
            log_->debug([&] { return "Recording: " + step->result.description(); }, "handle(event:)");
            deliver(completion, step->result);
            if (step->ends) {
                followRecordingWithKeyboard();
            }
        } else {
            log_->debug(
                [&] { return "Recording passed over a key without modifiers. " + pressed.description(); },
                "handle(event:)");
        }
        // While recording, every key-down stops here, so a bound hotkey does not fire and nothing
        // is typed into the focused window.
        return std::nullopt;
    }

    // With no receiver to run the action, the key goes to the application instead of being lost.
    if (!hotkeyEventChannel_->isServerReceiving()) {
        return event;
    }
    auto binding = hotkeyActionRegistry_->binding(pressed);
    if (!binding) {
        return event;
    }
    {
        std::lock_guard lock(mutex_);
        swallowedKeyUps_.insert(event.keyCode());
    }
    log_->debug(
        [&] { return "Hotkey pressed. hotkeyName=" + binding->hotkeyName + " " + pressed.description(); },
        "handle(event:)");
    // The closure owns the action and the logger, so it needs nothing from this object when it
    // runs. The catch keeps a failing action from throwing into the channel.
    hotkeyEventChannel_->post([action = std::move(binding->action), pressed, log = log_] {
        try {
            action->performAction(pressed.flags, pressed.keycode);
        } catch (...) {
            log->error(
                [&] { return "Hotkey action failed. error=" + rx::describe(std::current_exception()); },
                "handle(event:)");
        }
    });
    return std::nullopt;
}

std::optional<Event> EventTapHandler::keyUp(const Event& event) {
    std::lock_guard lock(mutex_);
    // Pairs each key-up with its key-down. A key already held when the recording began was passed
    // on, so its release is passed on too. Repeated key-downs need no counting, as one erase
    // removes the code entirely.
    if (swallowedKeyUps_.erase(event.keyCode()) > 0) {
        return std::nullopt;
    }
    return event;
}

// The completion is copied into the closure, so it stays valid after recording_ is replaced or
// emptied. Callers pass only a completion that is set.
void EventTapHandler::deliver(const RecordingCompletion& completion, HotkeyRecordingResult result) {
    hotkeyEventChannel_->post([completion, result] { completion(result); });
}

}  // namespace hotkey
