#include "Platform/UI/Text/TextView.h"

#include <algorithm>

#include "Platform/Events/KeyCodes.h"
#include "Platform/UI/Windows/DisplayGeneration.h"

namespace platform::ui {

TextView::TextView(Rect frame) : View(frame) {}

TextView::TextView(const Coder& coder) : View(coder) {}

void TextView::setString(std::string_view text) {
    displayMayHaveChanged();
    storage_ = AttributedString(text);
    selection_ = {storage_.length(), 0};
}

void TextView::setSelectedRange(TextRange range) {
    displayMayHaveChanged();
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
    std::size_t start = std::min(selection_.location, storage_.length());
    TextRange range = TextRange::fromBounds(start, std::min(selection_.end(), storage_.length()));
    std::size_t before = storage_.length();
    if (before == 0) {
        storage_ = AttributedString(text);
    } else {
        storage_.replaceCharacters(range, text);
    }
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
            if (end < text.size() && text[end - 1] >= 0xD800 && text[end - 1] <= 0xDBFF) {
                ++end;
            }
            deleteRange(TextRange::fromBounds(selection_.location, end));
        }
    } else if (command == "insertNewline:") {
        if (!fieldEditor_) {
            insertText("\n");
        }
    } else if (command == "insertTab:") {
        if (!fieldEditor_) {
            insertText("\t");
        }
    } else if (command == "moveLeft:") {
        selection_ = {
            selection_.empty() && selection_.location > 0 ? selection_.location - 1 : selection_.location, 0};
    } else if (command == "moveRight:") {
        selection_ = {selection_.empty() ? std::min(selection_.location + 1, text.size()) : selection_.end(),
                      0};
    } else if (command == "moveUp:" || command == "moveToBeginningOfDocument:") {
        selection_ = {0, 0};
    } else if (command == "moveDown:" || command == "moveToEndOfDocument:") {
        selection_ = {text.size(), 0};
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
        default:
            return std::nullopt;
    }
}

void TextView::keyDown(const Event& event) {
    if (event.modifierFlags() & (modifiers::command | modifiers::control)) {
        View::keyDown(event);
        return;
    }
    if (auto command = commandForKey(event)) {
        doCommand(*command);
        return;
    }
    const std::string& characters = event.characters();
    if (!characters.empty() && static_cast<unsigned char>(characters.front()) >= 0x20 &&
        characters != "\x7f") {
        insertText(characters);
        return;
    }
    View::keyDown(event);
}

bool TextView::resignFirstResponder() {
    if (fieldEditor_) {
        if (auto delegate = this->delegate()) {
            delegate->textDidEndEditing(*this);
        }
    }
    return true;
}

}  // namespace platform::ui
