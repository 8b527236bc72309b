/*
 * Lets a user edit or read a text: keys become commands or inserted characters, which act on the
 * storage, the selection or the scroll position. keyDown looks a key up with commandForKey, and
 * doCommand offers the command to the delegate before acting on it. Edits of the storage come back
 * through textStorageDidEdit to sizeToFit, which fits the frame to the text inside a clip view.
 * Typing and deleting end in changed, which tells the delegate; setString leaves that out.
 */
#include "Platform/UI/Text/TextView.h"

#include <algorithm>
#include <cmath>

#include "Platform/Events/KeyCodes.h"
#include "Platform/UI/Text/TextMeasurer.h"
#include "Platform/UI/Views/ClipView.h"
#include "Platform/UI/Views/ScrollView.h"
#include "Platform/UI/Windows/DisplayGeneration.h"

namespace platform::ui {

TextView::TextView(Rect frame) : View(frame) {}

TextView::TextView(const Coder& coder) : View(coder) {}

void TextView::setString(std::string_view text) {
    displayMayHaveChanged();
    storage_ = AttributedString(text);
    // Assigning the storage has already laid the text out again; the insertion point goes after
    // the last character of the new text, since the old selection may not fit it.
    selection_ = {storage_.length(), 0};
}

void TextView::textStorageDidEdit() {
    displayMayHaveChanged();
    sizeToFit();
}

// Acts only on the document view of a clip view. With a clip view of 200 by 100, an inset of 5 by
// 8 and a text 300 tall, the text is measured at width 190 and the frame becomes 200 by 316; a
// text 30 tall gives 100, the clip view's own height.
void TextView::sizeToFit() {
    auto clip = std::dynamic_pointer_cast<ClipView>(superview());
    if (!clip || clip->documentView().get() != this || fitting_) {
        return;
    }
    // Resizing and tiling below can report a changed visible rect, and visibleRectDidChange would
    // then start a second fitting inside this one.
    fitting_ = true;
    const Size area = clip->frame().size;
    const double textWidth = std::max(0.0, area.width - 2 * inset_.width);
    const Size text = textMeasurer().measure(storage_, font_, textWidth);
    const Size fitted{area.width, std::max(area.height, std::ceil(text.height + 2 * inset_.height))};
    fittedTo_ = area;
    if (fitted != frame().size) {
        displayMayHaveChanged();
        setFrameSize(fitted);
        // The scroll position stays within the new height; scrollers that hide when everything
        // fits appear or go.
        clip->setBoundsOrigin(clip->constrainScrollPoint(clip->bounds().origin));
        if (auto scrollView = enclosingScrollView()) {
            scrollView->tile();
        }
    }
    // Must be cleared before the call below, which would otherwise return at once.
    fitting_ = false;
    // Scrollers that appeared or went may have changed the width once more.
    if (clip->frame().size != area) {
        sizeToFit();
    }
}

void TextView::visibleRectDidChange() {
    auto clip = std::dynamic_pointer_cast<ClipView>(superview());
    // fittedTo_ is empty until the first fitting, so the first notice inside a clip view always
    // fits the text. Later ones, such as those from plain scrolling, pass without measuring as
    // long as the clip view keeps its size.
    if (clip && !fitting_ && fittedTo_ != clip->frame().size) {
        sizeToFit();
    }
}

// The result matters to doCommand, which uses this call as a condition: false lets the command go
// on to the remaining branches and up the responder chain.
bool TextView::scroll(const Selector& command) {
    auto scrollView = enclosingScrollView();
    if (!scrollView) {
        return false;
    }
    if (command == "scrollPageUp:") {
        scrollView->scrollPageUp();
    } else if (command == "scrollPageDown:") {
        scrollView->scrollPageDown();
    } else if (command == "scrollLineUp:") {
        scrollView->scrollLineUp();
    } else if (command == "scrollLineDown:") {
        scrollView->scrollLineDown();
    } else if (command == "scrollToBeginningOfDocument:") {
        scrollView->scrollToBeginningOfDocument();
    } else if (command == "scrollToEndOfDocument:") {
        scrollView->scrollToEndOfDocument();
    } else {
        return false;
    }
    return true;
}

void TextView::setSelectedRange(TextRange range) {
    displayMayHaveChanged();
    // The limit is one past the length so that the insertion point after the last character counts
    // as inside; the end is then cut back to the length. A range with nothing inside the limit
    // becomes an insertion point at the end.
    auto clipped = range.clipped(storage_.length() + 1);
    selection_ = clipped
                     ? TextRange::fromBounds(clipped->location, std::min(clipped->end(), storage_.length()))
                     : TextRange{storage_.length(), 0};
}

void TextView::selectAll() {
    displayMayHaveChanged();
    selection_ = {0, storage_.length()};
}

void TextView::changed() {
    displayMayHaveChanged();
    if (auto delegate = this->delegate()) {
        delegate->textDidChange(*this);
    }
}

void TextView::insertText(std::string_view text) {
    displayMayHaveChanged();
    if (!editable_) {
        return;
    }
    // Edits made through textStorage() do not move the selection, so it may reach past a text that
    // has since become shorter.
    std::size_t start = std::min(selection_.location, storage_.length());
    TextRange range = TextRange::fromBounds(start, std::min(selection_.end(), storage_.length()));
    std::size_t before = storage_.length();
    if (before == 0) {
        storage_ = AttributedString(text);
    } else {
        storage_.replaceCharacters(range, text);
    }
    // Counted from the storage, because the argument's size is in bytes and the selection in
    // UTF-16 units. Replacing one unit of "ab" with a two-byte "é" leaves length 2, so 2 - (2 - 1)
    // = 1 unit was inserted.
    std::size_t inserted = storage_.length() - (before - range.length);
    selection_ = {start + inserted, 0};
    changed();
}

void TextView::deleteRange(TextRange range) {
    displayMayHaveChanged();
    storage_.replaceCharacters(range, "");
    selection_ = {range.location, 0};
    changed();
}

void TextView::doCommand(const Selector& command) {
    displayMayHaveChanged();
    if (auto delegate = this->delegate(); delegate && delegate->textViewDoCommandBySelector(*this, command)) {
        return;
    }
    const auto& text = storage_.utf16();
    if (command == "deleteBackward:") {
        if (!editable_) {
            return;
        }
        if (!selection_.empty()) {
            deleteRange(selection_);
        } else if (selection_.location > 0) {
            std::size_t start = selection_.location - 1;
            // A character stored as a surrogate pair goes as a whole. With "a" and one such pair,
            // the insertion point at 3 gives start 2, a low half after a high one, so start
            // becomes 1 and units 1 to 3 are deleted.
            if (start > 0 && text[start] >= 0xDC00 && text[start] <= 0xDFFF && text[start - 1] >= 0xD800 &&
                text[start - 1] <= 0xDBFF) {
                --start;
            }
            deleteRange(TextRange::fromBounds(start, selection_.location));
        }
    } else if (command == "deleteForward:") {
        if (!editable_) {
            return;
        }
        if (!selection_.empty()) {
            deleteRange(selection_);
        } else if (selection_.location < text.size()) {
            std::size_t end = selection_.location + 1;
            // The same rule forwards: when the unit after the insertion point is a high half, the
            // deletion takes in the next unit too.
            if (end < text.size() && text[end - 1] >= 0xD800 && text[end - 1] <= 0xDBFF) {
                ++end;
            }
            deleteRange(TextRange::fromBounds(selection_.location, end));
        }
    } else if (command == "insertNewline:") {
        // In a field editor Return inserts nothing; the delegate, asked above, has had its chance
        // to act on it.
        if (!fieldEditor_) {
            insertText("\n");
        }
    } else if (command == "insertTab:") {
        if (!fieldEditor_) {
            insertText("\t");
        }
    } else if (command == "moveLeft:") {
        // A selection collapses to its near edge instead of moving: from 2 to 5, moveLeft: leaves
        // 2 and moveRight: leaves 5.
        selection_ = {
            selection_.empty() && selection_.location > 0 ? selection_.location - 1 : selection_.location, 0};
    } else if (command == "moveRight:") {
        selection_ = {selection_.empty() ? std::min(selection_.location + 1, text.size()) : selection_.end(),
                      0};
    } else if (!editable_ && (command == "moveUp:" || command == "moveDown:") && enclosingScrollView()) {
        // Text that is only read has no insertion point to move: the arrows scroll it.
        scroll(Selector(command == "moveUp:" ? "scrollLineUp:" : "scrollLineDown:"));
    } else if (command == "moveUp:" || command == "moveToBeginningOfDocument:") {
        // Up goes to the very start, not to the line above, and only the document command scrolls
        // as well. Read-only text in a scroll view never gets here with moveUp:, as the branch
        // before it takes that.
        selection_ = {0, 0};
        if (command == "moveToBeginningOfDocument:") {
            scroll(Selector("scrollToBeginningOfDocument:"));
        }
    } else if (command == "moveDown:" || command == "moveToEndOfDocument:") {
        selection_ = {text.size(), 0};
        if (command == "moveToEndOfDocument:") {
            scroll(Selector("scrollToEndOfDocument:"));
        }
    } else if (scroll(command)) {
        // A page, a line, or to an end of the text.
    } else if (command == "selectAll:") {
        selectAll();
    } else if (command == "cancelOperation:") {
        // Nothing of its own: a window or a delegate may act on it.
    } else {
        View::doCommand(command);
    }
}

std::optional<Selector> TextView::commandForKey(const Event& event) {
    namespace keys = events::keys;
    bool shift = (event.modifierFlags() & modifiers::shift) != 0;
    switch (event.keyCode()) {
        case keys::deleteKey:
            return Selector("deleteBackward:");
        case 117:
            return Selector("deleteForward:");
        case keys::returnKey:
        case 76:
            return Selector("insertNewline:");
        case keys::tab:
            // doCommand has no branch for insertBacktab:, so unless the delegate handles it, it
            // goes on to View::doCommand.
            return Selector(shift ? "insertBacktab:" : "insertTab:");
        case keys::escape:
            return Selector("cancelOperation:");
        case keys::leftArrow:
            return Selector("moveLeft:");
        case keys::rightArrow:
            return Selector("moveRight:");
        case keys::downArrow:
            return Selector("moveDown:");
        case keys::upArrow:
            return Selector("moveUp:");
        case 115:
            return Selector("moveToBeginningOfDocument:");
        case 119:
            return Selector("moveToEndOfDocument:");
        case 116:
            return Selector("scrollPageUp:");
        case 121:
            return Selector("scrollPageDown:");
        default:
            return std::nullopt;
    }
}

void TextView::keyDown(const Event& event) {
    // Checked before the key lookup, so that a shortcut is neither taken for an editing command
    // nor typed as text.
    if (event.modifierFlags() & (modifiers::command | modifiers::control)) {
        View::keyDown(event);
        return;
    }
    if (auto command = commandForKey(event)) {
        doCommand(*command);
        return;
    }
    const std::string& characters = event.characters();
    if (!editable_ && event.keyCode() == events::keys::space) {
        doCommand(Selector((event.modifierFlags() & modifiers::shift) ? "scrollPageUp:" : "scrollPageDown:"));
        return;
    }
    // The cast matters where char is signed: the leading byte of a non-ASCII character would be
    // negative there and be refused as a control character.
    if (!characters.empty() && static_cast<unsigned char>(characters.front()) >= 0x20 &&
        characters != "\x7f") {
        insertText(characters);
        return;
    }
    View::keyDown(event);
}

bool TextView::resignFirstResponder() {
    // Only a field editor has an editing session to end; giving up the focus is never refused.
    if (fieldEditor_) {
        if (auto delegate = this->delegate()) {
            delegate->textDidEndEditing(*this);
        }
    }
    return true;
}

}  // namespace platform::ui
