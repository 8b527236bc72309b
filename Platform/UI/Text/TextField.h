#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Platform/Foundation/Color.h"
#include "Platform/UI/Controls/Control.h"
#include "Platform/UI/Text/TextView.h"
#include "Platform/UI/Windows/DisplayGeneration.h"
#include "Support/Rx/Observable.h"
#include "Support/Rx/PublishSubject.h"

// A text field: a label or an editable one-line field, with a string or attributed string value,
// a text colour, and a delegate.
//
// Editing: when an editable (or selectable) field becomes first responder, the window's field
// editor (Window::fieldEditor) takes the focus and edits the field's text; the field is its
// delegate. Each command of the field editor goes first to the field's delegate
// (controlDoCommandBySelector: "deleteBackward:", "moveUp:", "moveDown:", "cancelOperation:",
// "insertNewline:", ...); true means handled and the editor does not perform it. Return also sends
// the field's action. Each change of the text by the user reaches the delegate
// (controlTextDidChange) and rxText().
namespace platform::ui {

class TextField;

class TextFieldDelegate {
public:
    virtual ~TextFieldDelegate() = default;
    // The field editor of `control` is about to perform a command; true when handled.
    virtual bool controlDoCommandBySelector(Control& /*control*/,
                                            TextView& /*textView*/,
                                            const Selector& /*command*/) {
        return false;
    }
    virtual void controlTextDidBeginEditing(TextField&) {}
    virtual void controlTextDidChange(TextField&) {}
    virtual void controlTextDidEndEditing(TextField&) {}
};

class TextField : public Control, public TextViewDelegate {
public:
    explicit TextField(Rect frame = {});
    explicit TextField(const Coder& coder);
    ~TextField() override;

    // A label: not editable, not selectable, no border and no background.
    static std::shared_ptr<TextField> label(std::string text, Rect frame = {});

    std::string stringValue() const override;
    void setStringValue(std::string value) override;
    AttributedString attributedStringValue() const override;
    void setAttributedStringValue(AttributedString value) override;
    // While the field is edited: the number the editor's text starts with.
    double doubleValue() const override;

    // The colour of text without a colour of its own (black unless set).
    Color textColor() const { return textColor_; }
    void setTextColor(Color color) {
        displayMayHaveChanged();
        textColor_ = color;
    }
    Color backgroundColor() const { return backgroundColor_; }
    void setBackgroundColor(Color color) {
        displayMayHaveChanged();
        backgroundColor_ = color;
    }
    bool drawsBackground() const { return drawsBackground_; }
    void setDrawsBackground(bool draws) {
        displayMayHaveChanged();
        drawsBackground_ = draws;
    }
    bool isBordered() const { return bordered_; }
    void setBordered(bool bordered) {
        displayMayHaveChanged();
        bordered_ = bordered;
    }
    bool isBezeled() const { return bezeled_; }
    void setBezeled(bool bezeled) {
        displayMayHaveChanged();
        bezeled_ = bezeled;
    }
    bool isEditable() const { return editable_; }
    void setEditable(bool editable) {
        displayMayHaveChanged();
        editable_ = editable;
    }
    bool isSelectable() const { return selectable_; }
    void setSelectable(bool selectable) {
        displayMayHaveChanged();
        selectable_ = selectable;
    }
    const std::string& placeholderString() const { return placeholder_; }
    void setPlaceholderString(std::string placeholder) {
        displayMayHaveChanged();
        placeholder_ = std::move(placeholder);
    }

    std::shared_ptr<TextFieldDelegate> delegate() const { return delegate_.lock(); }
    // Held weakly.
    void setDelegate(const std::shared_ptr<TextFieldDelegate>& delegate) {
        displayMayHaveChanged();
        delegate_ = delegate;
    }

    // The field editor while the field is being edited.
    std::shared_ptr<TextView> currentEditor() const;
    bool isEditing() const { return currentEditor() != nullptr; }

    // The text as the user edits it: the current value when subscribed, then the value after each
    // change the user makes (not changes the program makes). Completes when the field goes.
    rx::Observable<std::optional<std::string>> rxText();

    bool acceptsFirstResponder() const override { return editable_ || selectable_; }
    bool becomeFirstResponder() override;

    // TextViewDelegate, for the field editor.
    bool textViewDoCommandBySelector(TextView& textView, const Selector& command) override;
    void textDidChange(TextView& textView) override;
    void textDidEndEditing(TextView& textView) override;

private:
    Color textColor_ = Color::black();
    Color backgroundColor_ = Color::white();
    bool drawsBackground_ = false;
    bool bordered_ = false;
    bool bezeled_ = true;
    bool editable_ = true;
    bool selectable_ = true;
    std::string placeholder_;
    std::weak_ptr<TextFieldDelegate> delegate_;
    // Held while it edits this field: the text lives in the editor until editing ends, and must
    // outlive a window that goes away before it ends.
    std::shared_ptr<TextView> editor_;
    bool beganEditing_ = false;
    rx::PublishSubject<std::optional<std::string>> textChanges_;
};

}  // namespace platform::ui
