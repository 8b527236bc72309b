/*
 * Folds, normalises and compares UTF-8 texts by turning them into UTF-16, letting ICU do the
 * Unicode work and turning the result back. Folding decomposes first, then folds case, drops
 * diacritics and composes again, and the order matters because a mark can be removed only once it
 * stands apart from its letter. Equality compares decomposed forms, while the hash and the
 * character lists use composed ones; they agree because both forms are unique among canonically
 * equivalent texts.
 */
#include "Platform/Foundation/TextComparison.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <functional>
#include <string>

#include "Platform/Foundation/Graphemes.h"
#include "Platform/Foundation/Unicode.h"
#include "Support/Base/BrokenInvariant.h"

namespace platform::text {
namespace {

icu::UnicodeString toUnicode(std::string_view text) {
    std::u16string utf16 = utf16FromUtf8(text);
    return icu::UnicodeString(utf16.data(), static_cast<int32_t>(utf16.size()));
}

std::string toUtf8(const icu::UnicodeString& text) {
    return utf8FromUtf16(std::u16string_view(text.getBuffer(), static_cast<std::size_t>(text.length())));
}

// ICU owns these shared instances, so callers borrow the reference and must not delete it.
const icu::Normalizer2& normalizer(bool composed) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* instance =
        composed ? icu::Normalizer2::getNFCInstance(status) : icu::Normalizer2::getNFDInstance(status);
    if (U_FAILURE(status) || instance == nullptr) {
        base::stopOnBrokenInvariant(std::string("ICU normalizer unavailable: ") + u_errorName(status));
    }
    return *instance;
}

icu::UnicodeString normalize(const icu::UnicodeString& text, bool composed) {
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString result = normalizer(composed).normalize(text, status);
    if (U_FAILURE(status)) {
        base::stopOnBrokenInvariant(std::string("ICU normalization failed: ") + u_errorName(status));
    }
    return result;
}

// Both tests are needed: "^" has the Diacritic property but is a symbol, and U+FE0F is a
// non-spacing mark but no diacritic, so both stay.
bool isDiacriticMark(UChar32 c) {
    return u_charType(c) == U_NON_SPACING_MARK && u_hasBinaryProperty(c, UCHAR_DIACRITIC);
}

// Expects decomposed input: a precomposed "é" is a single letter here and would keep its accent.
icu::UnicodeString withoutDiacritics(const icu::UnicodeString& decomposed) {
    icu::UnicodeString result;
    for (int32_t i = 0; i < decomposed.length();) {
        UChar32 c = decomposed.char32At(i);
        if (!isDiacriticMark(c)) {
            result.append(c);
        }
        // A code point outside the BMP takes two units, so a step of one would land on its low
        // surrogate.
        i += U16_LENGTH(c);
    }
    return result;
}

}  // namespace

std::string folding(std::string_view text, CompareOptions options) {
    icu::UnicodeString value = normalize(toUnicode(text), /*composed=*/false);
    if (contains(options, CompareOptions::caseInsensitive)) {
        value.foldCase(U_FOLD_CASE_DEFAULT);
        // Folding can produce precomposed letters; decompose again before marks are looked at.
        value = normalize(value, /*composed=*/false);
    }
    // Runs after case folding so that the dot that "İ" leaves behind (i plus U+0307) goes too,
    // giving plain "i".
    if (contains(options, CompareOptions::diacriticInsensitive)) {
        value = withoutDiacritics(value);
    }
    return toUtf8(normalize(value, /*composed=*/true));
}

std::string normalizedNFC(std::string_view text) {
    return toUtf8(normalize(toUnicode(text), /*composed=*/true));
}

std::string normalizedNFD(std::string_view text) {
    return toUtf8(normalize(toUnicode(text), /*composed=*/false));
}

bool canonicallyEqual(std::string_view a, std::string_view b) {
    if (a == b) {
        return true;
    }
    return normalize(toUnicode(a), false) == normalize(toUnicode(b), false);
}

bool caseInsensitiveEqual(std::string_view a, std::string_view b) {
    if (a == b) {
        return true;
    }
    return folding(a, CompareOptions::caseInsensitive) == folding(b, CompareOptions::caseInsensitive);
}

bool hasPrefix(std::string_view text, std::string_view prefix) {
    if (prefix.empty()) {
        return true;
    }
    auto textCharacters = canonicalGraphemeClusters(text);
    auto prefixCharacters = canonicalGraphemeClusters(prefix);
    // Besides answering early, this keeps std::equal from reading past the end of the shorter text
    // list.
    if (prefixCharacters.size() > textCharacters.size()) {
        return false;
    }
    return std::equal(prefixCharacters.begin(), prefixCharacters.end(), textCharacters.begin());
}

std::size_t canonicalHash(std::string_view text) {
    return std::hash<std::string>{}(normalizedNFC(text));
}

std::vector<std::string> canonicalGraphemeClusters(std::string_view text) {
    auto characters = graphemeClusters(text);
    // Splitting comes before composing, so each entry still stands for one character of the
    // original text.
    for (auto& character : characters) {
        character = normalizedNFC(character);
    }
    return characters;
}

}  // namespace platform::text
