/*
 * Keeps a text in UTF-16 and UTF-8 together with its attribute runs, and each edit updates all
 * three to agree. Attribute changes cut the runs at the ends of the range, change the runs between
 * and then merge equal neighbours. Text edits rebuild the runs around the replaced span and patch
 * the UTF-8 form, unless a surrogate pair is cut or joined, when it is converted again whole.
 * Lookups rely on the runs being sorted, gapless and starting at 0.
 */
#include "Platform/Foundation/AttributedString.h"

#include <algorithm>

#include "Platform/Foundation/Unicode.h"

namespace platform {

// The UTF-8 form is made from the converted text, not copied from the argument, so both forms
// agree even for malformed input. This needs `text_` to be declared before `utf8_`. For an empty
// text the attributes are dropped, as there is no run to hold them.
AttributedString::AttributedString(std::string_view text, const TextAttributes& attributes)
    : text_(text::utf16FromUtf8(text)), utf8_(text::utf8FromUtf16(text_)) {
    if (!text_.empty()) {
        runs_.push_back({{0, text_.size()}, attributes});
    }
}

namespace {

bool isHighSurrogate(char16_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool isLowSurrogate(char16_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// The length in UTF-8 of a UTF-16 text that neither starts nor ends inside a surrogate pair, as
// text::utf8FromUtf16 writes it (a lone surrogate as U+FFFD).
std::size_t utf8Length(std::u16string_view text) {
    // For example a, é, € and U+1F600 take five code units and give 1 + 2 + 3 + 4 = 10 bytes.
    std::size_t bytes = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        if (unit < 0x80) {
            bytes += 1;
        } else if (unit < 0x800) {
            bytes += 2;
        } else if (isHighSurrogate(unit) && i + 1 < text.size() && isLowSurrogate(text[i + 1])) {
            bytes += 4;
            ++i;
        } else {
            // Also counts a lone surrogate, since U+FFFD takes three bytes as well.
            bytes += 3;
        }
    }
    return bytes;
}

}  // namespace

void AttributedString::setAttributes(const TextAttributes& attributes, TextRange range) {
    modify(range, [&attributes](TextAttributes& current) { current = attributes; });
}

void AttributedString::addAttributes(const TextAttributes& attributes, TextRange range) {
    modify(range, [&attributes](TextAttributes& current) { current.merge(attributes); });
}

TextAttributes AttributedString::attributesAtIndex(std::size_t index, TextRange* effectiveRange) const {
    if (index >= length()) {
        if (effectiveRange != nullptr) {
            *effectiveRange = {index, 0};
        }
        return {};
    }
    const auto& run = runs_[runIndexAt(index)];
    if (effectiveRange != nullptr) {
        *effectiveRange = run.range;
    }
    return run.attributes;
}

void AttributedString::append(const AttributedString& other) {
    const std::size_t offset = text_.size();
    // A high surrogate at the end and a low one at the start were each written as U+FFFD, but
    // together they form one character. Joining the UTF-8 forms would keep two replacement
    // characters, 6 bytes, where the pair needs 4.
    const bool joinsPair = offset > 0 && isHighSurrogate(text_.back()) && !other.text_.empty() &&
                           isLowSurrogate(other.text_.front());
    text_ += other.text_;
    if (joinsPair) {
        utf8_ = text::utf8FromUtf16(text_);
    } else {
        utf8_ += other.utf8_;
    }
    for (const auto& run : other.runs_) {
        runs_.push_back({{run.range.location + offset, run.range.length}, run.attributes});
    }
    // The last old run and the first new one may have equal attributes and must then become one.
    coalesce();
}

void AttributedString::append(std::string_view text, const TextAttributes& attributes) {
    append(AttributedString(text, attributes));
}

void AttributedString::replaceCharacters(TextRange range, std::string_view text) {
    // A range that starts past the end becomes an empty one at the end, so the text is appended
    // there.
    const std::size_t lower = std::min(range.location, length());
    const std::size_t upper = std::clamp(range.end(), lower, length());
    TextAttributes inherited;
    if (upper > lower) {
        inherited = attributesAtIndex(lower);
    } else if (lower > 0) {
        inherited = attributesAtIndex(lower - 1);
    } else if (!text_.empty()) {
        inherited = attributesAtIndex(0);
    }
    // In place: the text after the range moves once and the runs are shifted, so that typing at
    // the end of a long text costs what the typed characters cost, not a copy of the whole text.
    const std::u16string inserted = text::utf16FromUtf8(text);
    // An edit that touches half of a surrogate pair on either side changes how its neighbours
    // read; the UTF-8 form is then written again whole.
    const bool splitsPair = (lower > 0 && isHighSurrogate(text_[lower - 1])) ||
                            (upper < text_.size() && isLowSurrogate(text_[upper]));
    if (!splitsPair) {
        const std::u16string_view units(text_);
        // Byte positions are measured on the old text, so this must come before `text_` changes,
        // which also invalidates the view. Replacing the é in aéb, unit range [1,2), gives bytes 1
        // to 3.
        const std::size_t byteLower =
            lower == text_.size() ? utf8_.size() : utf8Length(units.substr(0, lower));
        const std::size_t byteUpper = byteLower + utf8Length(units.substr(lower, upper - lower));
        utf8_.replace(byteLower, byteUpper - byteLower, text::utf8FromUtf16(inserted));
    }
    text_.replace(lower, upper - lower, inserted);
    if (splitsPair) {
        utf8_ = text::utf8FromUtf16(text_);
    }
    // Rebuilds the runs in order: what lies before the edit, the new text, then what lies after
    // it. With runs A [0,4) and B [4,8), replacing [2,6) by three units gives A [0,2), the new
    // text [2,5) with A's attributes, and B [5,7); the first two then merge.
    std::vector<AttributeRun> runs;
    // An insertion inside a run adds at most two: the new text and the second half of the split
    // run.
    runs.reserve(runs_.size() + 2);
    bool placed = false;
    auto place = [&] {
        if (!placed && !inserted.empty()) {
            runs.push_back({{lower, inserted.size()}, inherited});
        }
        placed = true;
    };
    for (auto& run : runs_) {
        // A run around the whole edit yields a piece on each side, so the attributes are copied
        // here and moved only for the later piece.
        if (run.range.location < lower) {
            runs.push_back({TextRange::fromBounds(run.range.location, std::min(run.range.end(), lower)),
                            run.attributes});
        }
        if (run.range.end() > upper) {
            place();
            const std::size_t from = std::max(run.range.location, upper);
            // Subtracting `upper` first keeps the unsigned arithmetic from going below zero, as
            // `from` is at least `upper`.
            runs.push_back({{from - upper + lower + inserted.size(), run.range.end() - from},
                            std::move(run.attributes)});
        }
    }
    // Places the new text when no run reaches past the edit, as when typing at the end or into an
    // empty text.
    place();
    runs_ = std::move(runs);
    coalesce();
}

AttributedString AttributedString::attributedSubstring(TextRange range) const {
    AttributedString result;
    auto clipped = range.clipped(length());
    if (!clipped || clipped->empty()) {
        return result;
    }
    result.text_ = text_.substr(clipped->location, clipped->length);
    // Converted again rather than cut out of `utf8_`, because the range may start or end inside a
    // surrogate pair.
    result.utf8_ = text::utf8FromUtf16(result.text_);
    for (const auto& run : runs_) {
        const std::size_t lower = std::max(run.range.location, clipped->location);
        const std::size_t upper = std::min(run.range.end(), clipped->end());
        // Runs outside the range give no overlap and are skipped. A run [2,8) under the range
        // [4,10) overlaps in [4,8) and becomes [0,4). Neighbouring runs already differ, so no
        // merging is needed.
        if (lower < upper) {
            result.runs_.push_back(
                {TextRange::fromBounds(lower - clipped->location, upper - clipped->location),
                 run.attributes});
        }
    }
    return result;
}

std::string AttributedString::description() const {
    std::string out = "\"";
    out += utf8_;
    out += '"';
    for (const auto& run : runs_) {
        out += "\n[" + std::to_string(run.range.location) + "," + std::to_string(run.range.end()) + ") " +
               run.attributes.description();
    }
    return out;
}

void AttributedString::modify(TextRange range, const std::function<void(TextAttributes&)>& change) {
    auto clipped = range.clipped(length());
    if (!clipped || clipped->empty()) {
        return;
    }
    // The start is split first: the second split inserts only behind it, so `first` stays valid.
    // One run [0,10) with the range [3,6) becomes [0,3), [3,6), [6,10), with `first` 1 and `end`
    // 2. The ends of the text are already boundaries, and splitting at the length would create an
    // empty run.
    std::size_t first = clipped->location == 0 ? 0 : splitAt(clipped->location);
    std::size_t end = clipped->end() == length() ? runs_.size() : splitAt(clipped->end());
    for (std::size_t i = first; i < end; ++i) {
        change(runs_[i].attributes);
    }
    coalesce();
}

std::size_t AttributedString::splitAt(std::size_t offset) {
    const std::size_t index = runIndexAt(offset);
    auto& run = runs_[index];
    if (run.range.location == offset) {
        return index;
    }
    // The tail is copied and the run shortened before the insertion, which may move the vector's
    // elements and leave `run` dangling.
    AttributeRun tail{TextRange::fromBounds(offset, run.range.end()), run.attributes};
    run.range = TextRange::fromBounds(run.range.location, offset);
    runs_.insert(runs_.begin() + static_cast<std::ptrdiff_t>(index) + 1, std::move(tail));
    return index + 1;
}

// Restores the rule that neighbouring runs differ, on which comparing two strings by their runs
// depends. Only lengths are added up, so the runs must already be in order and without gaps.
void AttributedString::coalesce() {
    std::vector<AttributeRun> merged;
    merged.reserve(runs_.size());
    for (auto& run : runs_) {
        if (run.range.empty()) {
            continue;
        }
        if (!merged.empty() && merged.back().attributes == run.attributes) {
            merged.back().range.length += run.range.length;
        } else {
            merged.push_back(std::move(run));
        }
    }
    runs_ = std::move(merged);
}

// Finds the first run starting after `offset` and steps back one. With runs starting at 0, 3 and
// 7, offset 3 finds index 2 and returns 1. There must be at least one run, or the subtraction
// would wrap around; callers check for an empty text or range first.
std::size_t AttributedString::runIndexAt(std::size_t offset) const {
    auto it = std::upper_bound(
        runs_.begin(), runs_.end(), offset,
        [](std::size_t value, const AttributeRun& run) { return value < run.range.location; });
    return static_cast<std::size_t>(it - runs_.begin()) - 1;
}

}  // namespace platform
