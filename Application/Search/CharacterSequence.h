#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace velmar {

// The identity of one user-perceived character: two characters have the same identity exactly when
// they are canonically equivalent (the precomposed and the decomposed "é" are one identity). A
// character of one code point in Normalization Form C is that code point; any other character gets a
// number above the code-point range from a table shared by the process, so that comparing two
// characters is comparing two integers.
using CharacterID = std::uint32_t;

// A text as a sequence of characters (extended grapheme clusters), each with its identity. The
// search compares queries and attribute texts through these sequences; it never looks at bytes or
// code units.
class CharacterSequence {
public:
    CharacterSequence() = default;
    explicit CharacterSequence(std::string_view text);

    // The text as given (UTF-8, not normalised).
    const std::string& string() const { return string_; }

    std::size_t size() const { return ids_.size(); }
    bool empty() const { return ids_.empty(); }
    CharacterID operator[](std::size_t index) const { return ids_[index]; }
    std::span<const CharacterID> ids() const { return ids_; }

    // The number of leading characters the two sequences share.
    std::size_t commonPrefixLength(const CharacterSequence& other) const;
    bool startsWith(const CharacterSequence& prefix) const;

    // Character by character, under canonical equivalence.
    bool operator==(const CharacterSequence& other) const { return ids_ == other.ids_; }

    // The character with this identity, in Normalization Form C.
    static std::string character(CharacterID id);

private:
    std::string string_;
    std::vector<CharacterID> ids_;
};

}  // namespace velmar
