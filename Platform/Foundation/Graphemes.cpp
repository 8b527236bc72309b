#include "Platform/Foundation/Graphemes.h"

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/utext.h>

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

std::size_t graphemeCount(std::string_view text) {
    return graphemeBoundariesUtf16(utf16FromUtf8(text)).size() - 1;
}

}  // namespace platform::text
