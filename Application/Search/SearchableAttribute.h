#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "Application/Search/CharacterSequence.h"
#include "Application/Search/FoldedTextCache.h"

namespace velmar {

// One text of a switcher item that queries are matched against (a process name, a window title),
// with its folded form. Positions reported by the search count characters of `normalizedText`.
//
// Both sequences are made once and never change; copies of an attribute share them. An attribute
// of a display string takes them from the process's folded texts, so a text that was seen before
// is not folded again.
class SearchableAttribute {
public:
    SearchableAttribute(CharacterSequence text, CharacterSequence normalizedText)
        : texts_(std::make_shared<const FoldedText>(FoldedText{std::move(text), std::move(normalizedText)})) {
    }

    // The attribute of a display string: its characters, and the characters of its folded form.
    explicit SearchableAttribute(std::string_view displayString)
        : texts_(FoldedTextCache::shared().folded(displayString)) {}

    const CharacterSequence& text() const { return texts_->text; }
    const CharacterSequence& normalizedText() const { return texts_->normalizedText; }

    // Equal when the displayed characters are equal; the folded form is not compared.
    bool operator==(const SearchableAttribute& other) const {
        return texts_ == other.texts_ || texts_->text == other.texts_->text;
    }

    // The folding shared by attributes and queries: case-insensitive and diacritic-insensitive, with
    // no locale. Nothing else changes (white space, punctuation and digits stay; no trimming).
    static std::string folding(std::string_view text);

private:
    std::shared_ptr<const FoldedText> texts_;
};

// The attributes of one item by key ("processName", "windowTitle", ...).
using SearchableAttributes = std::map<std::string, SearchableAttribute>;

}  // namespace velmar

// Hashes the displayed text under canonical equivalence, so equal attributes hash equally.
template <>
struct std::hash<velmar::SearchableAttribute> {
    std::size_t operator()(const velmar::SearchableAttribute& attribute) const;
};
