#pragma once

#include <memory>
#include <string>

#include "Platform/Foundation/AttributedString.h"
#include "Platform/Foundation/Font.h"
#include "Platform/Foundation/TextAttributes.h"
#include "Platform/UI/Views/View.h"
#include "Platform/UI/Windows/DisplayGeneration.h"

// A control: a view with a value, a font and an alignment that sends an action to a target when the
// user operates it. The target is held weakly; without one the action goes up the responder chain.
namespace platform::ui {

enum class ControlSize { regular = 0, small = 1, mini = 2, large = 3 };

class Control : public View {
public:
    explicit Control(Rect frame = {});
    explicit Control(const Coder& coder);

    std::shared_ptr<Object> target() const { return target_.lock(); }
    void setTarget(const std::shared_ptr<Object>& target) {
        displayMayHaveChanged();
        target_ = target;
    }
    const Selector& action() const { return action_; }
    void setAction(Selector action) {
        displayMayHaveChanged();
        action_ = std::move(action);
    }

    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled) {
        displayMayHaveChanged();
        enabled_ = enabled;
    }
    // The system font of 13 points unless set.
    const Font& font() const { return font_; }
    void setFont(Font font) {
        displayMayHaveChanged();
        font_ = std::move(font);
    }
    TextAlignment alignment() const { return alignment_; }
    void setAlignment(TextAlignment alignment) {
        displayMayHaveChanged();
        alignment_ = alignment;
    }
    ControlSize controlSize() const { return controlSize_; }
    void setControlSize(ControlSize size) {
        displayMayHaveChanged();
        controlSize_ = size;
    }

    // The value as text, attributed text and number.
    virtual std::string stringValue() const;
    virtual void setStringValue(std::string value);
    virtual AttributedString attributedStringValue() const;
    virtual void setAttributedStringValue(AttributedString value);
    virtual double doubleValue() const { return doubleValue_; }
    virtual void setDoubleValue(double value);
    int intValue() const { return static_cast<int>(doubleValue()); }

    // Sends the action to the target (or up the responder chain) with this control as sender;
    // false when nobody performed it or the control is disabled.
    bool sendAction();
    bool sendAction(const Selector& action, const std::shared_ptr<Object>& target);
    // The user operates the control (a click on it); the default sends the action.
    virtual void performClick();

private:
    std::weak_ptr<Object> target_;
    Selector action_;
    bool enabled_ = true;
    Font font_ = Font::systemFont(13);
    TextAlignment alignment_ = TextAlignment::natural;
    ControlSize controlSize_ = ControlSize::regular;
    AttributedString value_;
    double doubleValue_ = 0;
};

}  // namespace platform::ui
