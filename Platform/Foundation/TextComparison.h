#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Folding, normalisation and comparison of texts (UTF-8), with ICU.
//
// Folding without a locale, as the search folds attribute texts and queries:
//  - caseInsensitive: Unicode full case folding, the default (not Turkic) mapping. "A" → "a",
//    "ß" and "ẞ" → "ss", "ﬁ" → "fi", final "ς" → "σ", "İ" (dotted capital I) → "i" plus
//    COMBINING DOT ABOVE, "I" → "i"; dotless "ı" stays "ı". Full-width letters fold to full-width
//    lower case ("Ａ" → "ａ"): width is not folded, and neither are compatibility forms.
//  - diacriticInsensitive: the text is canonically decomposed and every non-spacing mark that is a
//    diacritic (general category Mn with the Unicode property Diacritic) is removed: "é" → "e",
//    "ü" → "u", "Ώ" → "Ω"; "ø", "ł" and "đ" stay (they do not decompose), and so does Hangul,
//    which has no marks. Marks that are not diacritics stay (emoji variation selectors, Indic vowel
//    signs, enclosing keycaps), so emoji keep their form. A lone diacritic disappears.
//  - Nothing else changes: white space, punctuation and digits stay, nothing is trimmed.
//  - The result is in Normalization Form C, so canonically equivalent inputs fold to the same
//    bytes and the folded characters can be compared with ==.
//
// Ill-formed UTF-8 reads as U+FFFD REPLACEMENT CHARACTER (see Unicode.h).
namespace platform::text {

enum class CompareOptions : unsigned {
    none = 0,
    caseInsensitive = 1u << 0,
    diacriticInsensitive = 1u << 1,
};

constexpr CompareOptions operator|(CompareOptions a, CompareOptions b) {
    return static_cast<CompareOptions>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
constexpr bool contains(CompareOptions set, CompareOptions option) {
    return (static_cast<unsigned>(set) & static_cast<unsigned>(option)) != 0;
}

std::string folding(std::string_view text, CompareOptions options);

// Normalization Forms C and D.
std::string normalizedNFC(std::string_view text);
std::string normalizedNFD(std::string_view text);

// Equal under canonical equivalence: the precomposed and the decomposed form of "é" are equal, as
// are a Hangul syllable and its conjoining jamo. Case and diacritics count.
bool canonicallyEqual(std::string_view a, std::string_view b);

// Equal after case folding (above), under canonical equivalence: "STRASSE" equals "straße".
// Diacritics count.
bool caseInsensitiveEqual(std::string_view a, std::string_view b);

// True when the characters of `text` begin with the characters of `prefix`, each pair of
// characters compared under canonical equivalence. Every text has the empty prefix. A prefix
// whose last character is only the beginning of a character of the text does not count: "e" is no
// prefix of "é" (written with a combining accent), nor is a regional indicator of a flag, nor a
// leading jamo of a Hangul syllable.
bool hasPrefix(std::string_view text, std::string_view prefix);

// A hash under which canonically equivalent texts hash equally.
std::size_t canonicalHash(std::string_view text);

// The characters of the text in Normalization Form C: two characters are canonically equivalent
// exactly when these forms are equal byte for byte.
std::vector<std::string> canonicalGraphemeClusters(std::string_view text);

}  // namespace platform::text
