#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "Application/Search/CharacterSequence.h"

namespace velmar {

// One text of a switcher item that queries are matched against (a process name, a window title),
// with its folded form. Positions reported by the search count characters of `normalizedText`.
//
// Both sequences are made once, when the attribute is made.
class SearchableAttribute {
public:
    SearchableAttribute(CharacterSequence text, CharacterSequence normalizedText)
        : text_(std::move(text)), normalizedText_(std::move(normalizedText)) {}

    // The attribute of a display string: its characters, and the characters of its folded form.
    explicit SearchableAttribute(std::string_view displayString)
        : SearchableAttribute(CharacterSequence(displayString), CharacterSequence(folding(displayString))) {}

    const CharacterSequence& text() const { return text_; }
    const CharacterSequence& normalizedText() const { return normalizedText_; }

    // Equal when the displayed characters are equal; the folded form is not compared.
    bool operator==(const SearchableAttribute& other) const { return text_ == other.text_; }

    // The folding shared by attributes and queries: case-insensitive and diacritic-insensitive, with
    // no locale. Nothing else changes (white space, punctuation and digits stay; no trimming).
    static std::string folding(std::string_view text);

private:
    CharacterSequence text_;
    CharacterSequence normalizedText_;
};

// The attributes of one item by key ("processName", "windowTitle", ...).
using SearchableAttributes = std::map<std::string, SearchableAttribute>;

}  // namespace velmar

// Hashes the displayed text under canonical equivalence, so equal attributes hash equally.
template <>
struct std::hash<velmar::SearchableAttribute> {
    std::size_t operator()(const velmar::SearchableAttribute& attribute) const;
};
