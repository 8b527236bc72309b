#pragma once

#include <memory>
#include <string>

#include "Platform/UI/Controls/Control.h"
#include "Platform/UI/Windows/DisplayGeneration.h"
#include "Support/Rx/Observable.h"
#include "Support/Rx/PublishSubject.h"
#include "Support/Rx/Unit.h"

// A button: push button, checkbox (switch), radio button or toggle, with a title, an optional
// image and a state (off, on, mixed). performClick() is a user's click: a checkbox, radio or
// toggle changes its state first (off → on → mixed when allowed → off), then the action is sent.
// rxTap() gives one value per click; rxState() the state when subscribed, then each state the
// user gives it.
namespace platform::ui {

class Image;

using ControlStateValue = int;
namespace controlstate {
inline constexpr ControlStateValue mixed = -1;
inline constexpr ControlStateValue off = 0;
inline constexpr ControlStateValue on = 1;
}  // namespace controlstate

enum class ButtonType {
    momentaryLight = 0,
    pushOnPushOff = 1,
    toggle = 2,
    switchButton = 3,  // a checkbox
    radio = 4,
    momentaryChange = 5,
    onOff = 6,
    momentaryPushIn = 7,
};

enum class BezelStyle {
    rounded = 1,
    regularSquare = 2,
    shadowlessSquare = 6,
    texturedRounded = 11,
    recessed = 13,
    inlineBezel = 15
};

class Button : public Control {
public:
    explicit Button(Rect frame = {});
    explicit Button(const Coder& coder);
    ~Button() override;

    static std::shared_ptr<Button> pushButton(std::string title, Rect frame = {});
    static std::shared_ptr<Button> checkbox(std::string title, Rect frame = {});
    static std::shared_ptr<Button> radioButton(std::string title, Rect frame = {});

    const std::string& title() const { return title_; }
    void setTitle(std::string title) {
        displayMayHaveChanged();
        title_ = std::move(title);
    }
    std::shared_ptr<Image> image() const { return image_; }
    void setImage(const std::shared_ptr<Image>& image) {
        displayMayHaveChanged();
        image_ = image;
    }
    ButtonType buttonType() const { return type_; }
    void setButtonType(ButtonType type) {
        displayMayHaveChanged();
        type_ = type;
    }
    BezelStyle bezelStyle() const { return bezelStyle_; }
    void setBezelStyle(BezelStyle style) {
        displayMayHaveChanged();
        bezelStyle_ = style;
    }
    bool isBordered() const { return bordered_; }
    void setBordered(bool bordered) {
        displayMayHaveChanged();
        bordered_ = bordered;
    }
    const std::string& keyEquivalent() const { return keyEquivalent_; }
    void setKeyEquivalent(std::string key) {
        displayMayHaveChanged();
        keyEquivalent_ = std::move(key);
    }
    bool allowsMixedState() const { return allowsMixed_; }
    void setAllowsMixedState(bool allows) {
        displayMayHaveChanged();
        allowsMixed_ = allows;
    }

    ControlStateValue state() const { return state_; }
    // The program sets the state (not reported on rxState).
    void setState(ControlStateValue state) {
        displayMayHaveChanged();
        state_ = state;
    }
    bool isCheckbox() const { return type_ == ButtonType::switchButton; }

    void performClick() override;
    void mouseDown(const Event& event) override;
    // An enabled button is in its window's key-view loop, as with full keyboard access: Tab gives
    // it the focus (a click does not), and Space then clicks it.
    bool canBecomeKeyView() const override { return isEnabled(); }
    void keyDown(const Event& event) override;

    rx::Observable<rx::Unit> rxTap();
    rx::Observable<ControlStateValue> rxState();

private:
    std::string title_;
    std::shared_ptr<Image> image_;
    ButtonType type_ = ButtonType::momentaryPushIn;
    BezelStyle bezelStyle_ = BezelStyle::rounded;
    bool bordered_ = true;
    std::string keyEquivalent_;
    bool allowsMixed_ = false;
    ControlStateValue state_ = controlstate::off;
    rx::PublishSubject<rx::Unit> taps_;
    rx::PublishSubject<ControlStateValue> states_;
};

}  // namespace platform::ui
