/*
 * Brings a click, a mouse press and a plain Space together in performClick(), which settles the
 * new state first, then sends the action, then reports the tap and, if the click affected it, the
 * state. The factories start from the same defaults and set only title, type and border. Both
 * streams come from subjects that the button owns and completes when it is destroyed.
 */
#include "Platform/UI/Controls/Button.h"

#include "Platform/Events/KeyCodes.h"
#include "Platform/UI/Windows/DisplayGeneration.h"

namespace platform::ui {

Button::Button(Rect frame) : Control(frame) {}

Button::Button(const Coder& coder) : Control(coder) {}

Button::~Button() {
    taps_.onCompleted();
    states_.onCompleted();
}

std::shared_ptr<Button> Button::pushButton(std::string title, Rect frame) {
    auto button = std::make_shared<Button>(frame);
    button->setTitle(std::move(title));
    return button;
}

std::shared_ptr<Button> Button::checkbox(std::string title, Rect frame) {
    auto button = std::make_shared<Button>(frame);
    button->setTitle(std::move(title));
    button->setButtonType(ButtonType::switchButton);
    button->setBordered(false);
    return button;
}

std::shared_ptr<Button> Button::radioButton(std::string title, Rect frame) {
    auto button = std::make_shared<Button>(frame);
    button->setTitle(std::move(title));
    button->setButtonType(ButtonType::radio);
    button->setBordered(false);
    return button;
}

void Button::performClick() {
    displayMayHaveChanged();
    if (!isEnabled()) {
        return;
    }
    // A handler of the action may drop the last reference to the button, yet taps_ and states_ are
    // still used after it.
    auto keepAlive = self<Button>();
    bool changes = false;
    switch (type_) {
        case ButtonType::switchButton:
        case ButtonType::pushOnPushOff:
        case ButtonType::toggle:
        case ButtonType::onOff:
            // With mixed allowed, three clicks from off give on, mixed, off. Without it, a mixed
            // state set by the program also goes to off.
            if (state_ == controlstate::off) {
                state_ = controlstate::on;
            } else if (state_ == controlstate::on && allowsMixed_) {
                state_ = controlstate::mixed;
            } else {
                state_ = controlstate::off;
            }
            changes = true;
            break;
        case ButtonType::radio:
            // A click never turns a radio button off: one already on still sends its action and a
            // tap, but no state.
            changes = state_ != controlstate::on;
            state_ = controlstate::on;
            break;
        default:
            break;
    }
    sendAction();
    taps_.onNext(rx::unit);
    if (changes) {
        states_.onNext(state_);
    }
}

void Button::mouseDown(const Event&) {
    performClick();
}

void Button::keyDown(const Event& event) {
    // Shift is not tested, so Shift+Space clicks too.
    const bool plain =
        (event.modifierFlags() & (modifiers::command | modifiers::control | modifiers::option)) == 0;
    if (plain && event.keyCode() == events::keys::space) {
        performClick();
        return;
    }
    Control::keyDown(event);
}

rx::Observable<rx::Unit> Button::rxTap() {
    return taps_.asObservable();
}

rx::Observable<ControlStateValue> Button::rxState() {
    // The weak pointer keeps the stream from holding the button alive. deferred() reads the state
    // at subscription, not at this call, and a button already gone gives an empty stream.
    std::weak_ptr<Button> weak = self<Button>();
    auto states = states_;
    return rx::Observable<ControlStateValue>::deferred([weak, states] {
        auto button = weak.lock();
        if (!button) {
            return rx::Observable<ControlStateValue>::empty();
        }
        return rx::Observable<ControlStateValue>::just(button->state()).concat(states.asObservable());
    });
}

}  // namespace platform::ui
