/*
 * Implements a text field that lends its text to the window's field editor while it has the focus.
 * becomeFirstResponder() loads the stored value into the editor and makes the field its delegate;
 * from then on the getters read the editor and the setters write both places. textDidEndEditing()
 * copies the text back and lets the editor go. currentEditor() decides which of the two holds the
 * current value.
 */
#include "Platform/UI/Text/TextField.h"

#include <cstdlib>

#include "Platform/UI/Windows/DisplayGeneration.h"
#include "Platform/UI/Windows/Window.h"

namespace platform::ui {

TextField::TextField(Rect frame) : Control(frame) {}

TextField::TextField(const Coder& coder) : Control(coder) {}

TextField::~TextField() {
    // Ends the streams handed out by rxText().
    textChanges_.onCompleted();
}

std::shared_ptr<TextField> TextField::label(std::string text, Rect frame) {
    auto field = std::make_shared<TextField>(frame);
    field->setStringValue(std::move(text));
    // With editing and selection both off, becomeFirstResponder() refuses, so a label takes no
    // focus.
    field->setEditable(false);
    field->setSelectable(false);
    field->setBezeled(false);
    field->setBordered(false);
    field->setDrawsBackground(false);
    return field;
}

std::shared_ptr<TextView> TextField::currentEditor() const {
    // Holding an editor is not enough: once it has another delegate it no longer edits this field,
    // and the stored value counts again.
    if (editor_ && editor_->delegate().get() == static_cast<const TextViewDelegate*>(this)) {
        return editor_;
    }
    return nullptr;
}

std::string TextField::stringValue() const {
    if (auto editor = currentEditor()) {
        return editor->string();
    }
    return Control::stringValue();
}

void TextField::setStringValue(std::string value) {
    displayMayHaveChanged();
    if (auto editor = currentEditor()) {
        editor->setString(value);
    }
    Control::setStringValue(std::move(value));
}

double TextField::doubleValue() const {
    if (auto editor = currentEditor()) {
        // strtod reads the leading number, so "12 px" gives 12 and "abc" gives 0.
        return std::strtod(editor->string().c_str(), nullptr);
    }
    return Control::doubleValue();
}

AttributedString TextField::attributedStringValue() const {
    if (auto editor = currentEditor()) {
        return editor->textStorage();
    }
    return Control::attributedStringValue();
}

void TextField::setAttributedStringValue(AttributedString value) {
    displayMayHaveChanged();
    if (auto editor = currentEditor()) {
        editor->textStorage() = value;
        // Puts the caret at the end. This needs value.length(), so it has to come before value is
        // moved from below.
        editor->setSelectedRange({value.length(), 0});
    }
    Control::setAttributedStringValue(std::move(value));
}

rx::Observable<std::optional<std::string>> TextField::rxText() {
    std::weak_ptr<TextField> weak = self<TextField>();
    auto changes = textChanges_;
    // Deferred, so the first element is the text at the time of subscribing. The weak pointer
    // keeps a subscription from holding the field alive; if the field is gone, the stream is
    // empty.
    return rx::Observable<std::optional<std::string>>::deferred([weak, changes] {
        auto field = weak.lock();
        if (!field) {
            return rx::Observable<std::optional<std::string>>::empty();
        }
        return rx::Observable<std::optional<std::string>>::just(field->stringValue())
            .concat(changes.asObservable());
    });
}

bool TextField::becomeFirstResponder() {
    if (!(editable_ || selectable_)) {
        return false;
    }
    auto window = this->window();
    if (!window) {
        return true;
    }
    auto editor = window->fieldEditor(true, shared_from_this());
    if (!editor) {
        return true;
    }
    editor->textStorage() = Control::attributedStringValue();
    // A field that is only selectable gets an editor that cannot change the text but still allows
    // selecting it.
    editor->setEditable(editable_);
    editor->setSelectable(true);
    editor->setFont(font());
    editor->setTextColor(textColor_);
    editor->selectAll();
    editor->setDelegate(std::static_pointer_cast<TextViewDelegate>(self<TextField>()));
    editor->setNextResponder(self<TextField>());
    // currentEditor() recognises the editor only once both its delegate and editor_ are set.
    editor_ = editor;
    beganEditing_ = false;
    // The editor, not the field, becomes the window's first responder.
    window->firstResponder_ = editor;
    return true;
}

bool TextField::textViewDoCommandBySelector(TextView& textView, const Selector& command) {
    if (auto delegate = this->delegate();
        delegate && delegate->controlDoCommandBySelector(*this, textView, command)) {
        return true;
    }
    // Returning true keeps the editor from inserting a line break. Other commands return false and
    // are left to the editor.
    if (command == "insertNewline:") {
        sendAction();
        return true;
    }
    return false;
}

// The first change after taking the focus reports the beginning of editing, before the change
// itself. The field holds a reference to itself because a delegate callback may release the last
// other one, and textChanges_ is still used afterwards.
void TextField::textDidChange(TextView& textView) {
    // The value is read from the editor while it edits (and taken from it when editing ends), so
    // that a key costs what it changes rather than a copy of the whole text.
    auto keepAlive = self<TextField>();
    auto delegate = this->delegate();
    if (!beganEditing_) {
        beganEditing_ = true;
        if (delegate) {
            delegate->controlTextDidBeginEditing(*this);
        }
    }
    if (delegate) {
        delegate->controlTextDidChange(*this);
    }
    if (textChanges_.hasObservers()) {
        textChanges_.onNext(textView.string());
    }
}

void TextField::textDidEndEditing(TextView& textView) {
    // The text has to be stored before the editor is let go, since the getters read the stored
    // value from then on. The delegate is told last, so it sees the final text and isEditing()
    // false.
    Control::setAttributedStringValue(textView.textStorage());
    textView.setDelegate(nullptr);
    textView.setNextResponder(nullptr);
    editor_.reset();
    if (auto delegate = this->delegate()) {
        delegate->controlTextDidEndEditing(*this);
    }
}

}  // namespace platform::ui
