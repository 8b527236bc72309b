#include "Platform/Foundation/Graphemes.h"

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/utext.h>

#include <algorithm>
#include <memory>
#include <string>

#include "Platform/Foundation/TextIndex.h"
#include "Platform/Foundation/Unicode.h"
#include "Support/Base/BrokenInvariant.h"

namespace platform::text {
namespace {

// Break iterators are costly to make and not safe to share; each thread keeps its own.
icu::BreakIterator& characterIterator() {
    thread_local std::unique_ptr<icu::BreakIterator> iterator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::BreakIterator> made(
            icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
        if (U_FAILURE(status) || !made) {
            // ICU's data is part of the installation; without it no text can be handled at all.
            base::stopOnBrokenInvariant(std::string("ICU character break iterator unavailable: ") +
                                        u_errorName(status));
        }
        return made;
    }();
    return *iterator;
}

}  // namespace

std::vector<std::size_t> graphemeBoundariesUtf16(std::u16string_view text) {
    std::vector<std::size_t> boundaries{0};
    if (text.empty()) {
        return boundaries;
    }
    UErrorCode status = U_ZERO_ERROR;
    UText utext = UTEXT_INITIALIZER;
    utext_openUChars(&utext, text.data(), static_cast<int64_t>(text.size()), &status);
    auto& iterator = characterIterator();
    iterator.setText(&utext, status);
    if (U_FAILURE(status)) {
        base::stopOnBrokenInvariant(std::string("ICU could not iterate a text: ") + u_errorName(status));
    }
    for (int32_t position = iterator.next(); position != icu::BreakIterator::DONE;
         position = iterator.next()) {
        boundaries.push_back(static_cast<std::size_t>(position));
    }
    // Leave the iterator on a text of its own: the caller's text may go away before the next use.
    thread_local const icu::UnicodeString nothing;
    iterator.setText(nothing);
    utext_close(&utext);
    if (boundaries.back() != text.size()) {
        boundaries.push_back(text.size());
    }
    return boundaries;
}

std::vector<std::size_t> graphemeBoundaries(std::string_view text) {
    TextIndex index(text);
    std::vector<std::size_t> boundaries;
    boundaries.reserve(index.graphemeCount() + 1);
    for (std::size_t i = 0; i <= index.graphemeCount(); ++i) {
        boundaries.push_back(*index.utf8OffsetForGrapheme(i));
    }
    return boundaries;
}

std::vector<std::string> graphemeClusters(std::string_view text) {
    auto boundaries = graphemeBoundaries(text);
    std::vector<std::string> clusters;
    clusters.reserve(boundaries.size() - 1);
    for (std::size_t i = 0; i + 1 < boundaries.size(); ++i) {
        clusters.emplace_back(text.substr(boundaries[i], boundaries[i + 1] - boundaries[i]));
    }
    return clusters;
}

namespace {

bool isLineBreak(char16_t unit) {
    return unit == u'\n' || unit == u'\r' || unit == u'\v' || unit == u'\f' || unit == 0x0085 ||
           unit == 0x2028 || unit == 0x2029;
}

bool isHighSurrogate(char16_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}

}  // namespace

OneLineBeginning oneLineBeginningUtf16(std::u16string_view text, std::size_t maxCharacters) {
    OneLineBeginning result;
    // Every kept character takes at most maxUnitsPerShownCharacter units: the boundaries beyond
    // that many are never needed, and a character cut at the window's end is cut anyway.
    std::size_t window = text.size();
    if (maxCharacters < text.size()) {
        window = std::min(text.size(), maxCharacters * maxUnitsPerShownCharacter + 1);
        if (window > 0 && window < text.size() && isHighSurrogate(text[window - 1])) {
            --window;
        }
    }
    const std::u16string_view read = text.substr(0, window);
    const std::vector<std::size_t> boundaries = graphemeBoundariesUtf16(read);
    result.offsets.assign(read.size() + 1, 0);
    std::size_t characters = 0;
    std::size_t position = 0;
    for (std::size_t i = 0; i + 1 < boundaries.size() && characters < maxCharacters; ++i, ++characters) {
        const std::size_t start = boundaries[i];
        const std::size_t end = boundaries[i + 1];
        if (isLineBreak(read[start])) {
            // One space for the whole break, CR LF included.
            for (std::size_t unit = start; unit < end; ++unit) {
                result.offsets[unit] = result.text.size();
            }
            result.text.push_back(u' ');
            position = end;
            continue;
        }
        std::size_t keep = std::min(end - start, maxUnitsPerShownCharacter);
        if (keep < end - start && isHighSurrogate(read[start + keep - 1])) {
            --keep;
        }
        for (std::size_t unit = start; unit < end; ++unit) {
            result.offsets[unit] = result.text.size() + std::min(unit - start, keep);
        }
        result.text.append(read.substr(start, keep));
        result.cut = result.cut || keep < end - start;
        position = end;
    }
    for (std::size_t unit = position; unit <= read.size(); ++unit) {
        result.offsets[unit] = result.text.size();
    }
    result.readLength = read.size();
    result.cut = result.cut || position < text.size();
    return result;
}

std::string oneLineBeginning(std::string_view text, std::size_t maxCharacters, bool* cut) {
    // A UTF-16 unit takes at most three bytes: read no more bytes than the units that can be kept.
    std::size_t window = text.size();
    if (maxCharacters < text.size() && maxCharacters * maxUnitsPerShownCharacter * 3 + 4 < text.size()) {
        window = maxCharacters * maxUnitsPerShownCharacter * 3 + 4;
        while (window > 0 && (static_cast<unsigned char>(text[window]) & 0xC0) == 0x80) {
            --window;
        }
    }
    OneLineBeginning beginning = oneLineBeginningUtf16(utf16FromUtf8(text.substr(0, window)), maxCharacters);
    if (cut) {
        *cut = beginning.cut || window < text.size();
    }
    return utf8FromUtf16(beginning.text);
}

std::size_t graphemeCount(std::string_view text) {
    return graphemeBoundariesUtf16(utf16FromUtf8(text)).size() - 1;
}

}  // namespace platform::text
