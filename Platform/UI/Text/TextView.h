#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Platform/Foundation/AttributedString.h"
#include "Platform/Foundation/Color.h"
#include "Platform/Foundation/Font.h"
#include "Platform/Foundation/TextRange.h"
#include "Platform/Graphics/Geometry.h"
#include "Platform/UI/Views/View.h"
#include "Platform/UI/Windows/DisplayGeneration.h"

// A text view: an attributed text (its text storage) that the user edits. It interprets key
// events as the text system does: typed characters are inserted, and keys that stand for commands
// become those commands ("deleteBackward:" for Backspace, "insertNewline:" for Return,
// "cancelOperation:" for Escape, "moveUp:", "moveDown:", "moveLeft:", "moveRight:", "insertTab:").
// Each command is offered to the delegate first; a delegate that handles it stops the text view's
// own handling.
//
// A text view that is the document view of a scroll view grows to its text: its width is the clip
// view's, its height that of its laid-out text (see TextMeasurer) and its inset, at least the clip
// view's. Its edits (through textStorage(), setString or typing), font and inset lay it out again,
// and so does a change of the clip view's size. Page Up and Page Down scroll it by a page, Home and
// End move to its start and end and scroll there; one that is not editable is read rather than
// edited, so its arrows Up and Down scroll it by a line and Space (Shift-Space) by a page.
//
// A window's field editor is a text view that edits the text field that has the focus (see
// TextField and Window::fieldEditor); it tells its delegate (the text field) every change.
namespace platform::ui {

class TextView;

// The text of a text view: an attributed string whose edits made through it tell the view, which
// lays its text out again. (Edits through a plain AttributedString reference to it are not heard.)
class TextStorage final : public AttributedString {
public:
    explicit TextStorage(std::function<void()> didEdit) : didEdit_(std::move(didEdit)) {}
    TextStorage(const TextStorage&) = delete;
    TextStorage& operator=(const TextStorage&) = delete;

    TextStorage& operator=(const AttributedString& text) {
        AttributedString::operator=(text);
        edited();
        return *this;
    }
    void setAttributedString(const AttributedString& text) { *this = text; }
    void setAttributes(const TextAttributes& attributes, TextRange range) {
        AttributedString::setAttributes(attributes, range);
        edited();
    }
    void addAttributes(const TextAttributes& attributes, TextRange range) {
        AttributedString::addAttributes(attributes, range);
        edited();
    }
    template <typename T>
    void addAttribute(AttributeKey<T> key, T value, TextRange range) {
        AttributedString::addAttribute(key, std::move(value), range);
        edited();
    }
    template <typename T>
    void removeAttribute(AttributeKey<T> key, TextRange range) {
        AttributedString::removeAttribute(key, range);
        edited();
    }
    void append(const AttributedString& other) {
        AttributedString::append(other);
        edited();
    }
    void append(std::string_view text, const TextAttributes& attributes = {}) {
        AttributedString::append(text, attributes);
        edited();
    }
    void replaceCharacters(TextRange range, std::string_view text) {
        AttributedString::replaceCharacters(range, text);
        edited();
    }

private:
    void edited() {
        if (didEdit_) {
            didEdit_();
        }
    }

    std::function<void()> didEdit_;
};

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
    TextStorage& textStorage() { return storage_; }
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
        sizeToFit();
    }
    // The margin between the view's edges and its text (on each side: width left and right, height
    // above and below).
    Size textContainerInset() const { return inset_; }
    void setTextContainerInset(Size inset) {
        displayMayHaveChanged();
        inset_ = inset;
        sizeToFit();
    }
    // In a scroll view: takes the clip view's width and the height of its laid-out text (see above).
    // Elsewhere the frame stays as it is set.
    void sizeToFit();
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

    void visibleRectDidChange() override;

    bool isFlipped() const override { return true; }
    bool acceptsFirstResponder() const override { return editable_ || selectable_; }
    // A field editor ends its editing session (the delegate is told).
    bool resignFirstResponder() override;

private:
    void changed();
    void textStorageDidEdit();
    // Performs a scrolling command on the enclosing scroll view; false when it is none.
    bool scroll(const Selector& command);
    void deleteRange(TextRange range);

    TextStorage storage_{[this] { textStorageDidEdit(); }};
    bool editable_ = true;
    bool selectable_ = true;
    bool fieldEditor_ = false;
    Font font_ = Font::systemFont(13);
    Color textColor_ = Color::black();
    Color backgroundColor_ = Color::white();
    bool drawsBackground_ = true;
    TextRange selection_;
    std::weak_ptr<TextViewDelegate> delegate_;
    Size inset_;
    // The clip view's size the text was last fitted to, and whether it is being fitted now.
    std::optional<Size> fittedTo_;
    bool fitting_ = false;
};

}  // namespace platform::ui
