#pragma once

#include <memory>
#include <string>

#include "Platform/Foundation/AttributedString.h"
#include "Platform/Foundation/Color.h"
#include "Platform/Foundation/Font.h"
#include "Platform/Foundation/TextRange.h"
#include "Platform/UI/Views/View.h"
#include "Platform/UI/Windows/DisplayGeneration.h"

// A text view: an attributed text (its text storage) that the user edits. It interprets key
// events as the text system does: typed characters are inserted, and keys that stand for commands
// become those commands ("deleteBackward:" for Backspace, "insertNewline:" for Return,
// "cancelOperation:" for Escape, "moveUp:", "moveDown:", "moveLeft:", "moveRight:", "insertTab:").
// Each command is offered to the delegate first; a delegate that handles it stops the text view's
// own handling.
//
// A window's field editor is a text view that edits the text field that has the focus (see
// TextField and Window::fieldEditor); it tells its delegate (the text field) every change.
namespace platform::ui {

class TextView;

class TextViewDelegate {
public:
    virtual ~TextViewDelegate() = default;
    // True when the delegate handled the command.
    virtual bool textViewDoCommandBySelector(TextView&, const Selector&) { return false; }
    virtual void textDidChange(TextView&) {}
    virtual void textDidEndEditing(TextView&) {}
};

class TextView : public View {
public:
    explicit TextView(Rect frame = {});
    explicit TextView(const Coder& coder);

    // The text, which the program may change in place.
    AttributedString& textStorage() { return storage_; }
    const AttributedString& textStorage() const { return storage_; }
    std::string string() const { return storage_.string(); }
    // Replaces the text (not a user edit: the delegate is not told).
    void setString(std::string_view text);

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
    bool isFieldEditor() const { return fieldEditor_; }
    void setFieldEditor(bool fieldEditor) {
        displayMayHaveChanged();
        fieldEditor_ = fieldEditor;
    }
    const Font& font() const { return font_; }
    void setFont(Font font) {
        displayMayHaveChanged();
        font_ = std::move(font);
    }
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

    // The selection (an empty range is the insertion point), in UTF-16 units.
    TextRange selectedRange() const { return selection_; }
    void setSelectedRange(TextRange range);
    void selectAll();

    std::shared_ptr<TextViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<TextViewDelegate>& delegate) {
        displayMayHaveChanged();
        delegate_ = delegate;
    }

    // A user's typing: replaces the selection and tells the delegate.
    void insertText(std::string_view text);
    // Offers the command to the delegate, then performs it (commands it does not know go up the
    // responder chain).
    void doCommand(const Selector& command) override;
    void keyDown(const Event& event) override;
    // The command a key stands for, if any.
    static std::optional<Selector> commandForKey(const Event& event);

    bool isFlipped() const override { return true; }
    bool acceptsFirstResponder() const override { return editable_ || selectable_; }
    // A field editor ends its editing session (the delegate is told).
    bool resignFirstResponder() override;

private:
    void changed();
    void deleteRange(TextRange range);

    AttributedString storage_;
    bool editable_ = true;
    bool selectable_ = true;
    bool fieldEditor_ = false;
    Font font_ = Font::systemFont(13);
    Color textColor_ = Color::black();
    Color backgroundColor_ = Color::white();
    bool drawsBackground_ = true;
    TextRange selection_;
    std::weak_ptr<TextViewDelegate> delegate_;
};

}  // namespace platform::ui
