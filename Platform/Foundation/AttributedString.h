#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Foundation/TextAttributes.h"
#include "Platform/Foundation/TextRange.h"

// A text with attributes over spans of it, mutable. Positions and ranges count UTF-16 code units,
// like the text system's; the text goes in and comes out as UTF-8.
//
// The attributes are kept as runs: maximal spans over which every attribute is the same, in text
// order, covering the whole text (an empty text has no runs). Adjacent spans that end up with equal
// attributes form one run, so `runs()` is the same however the attributes were applied.
//
// A range that reaches past the end of the text is clipped to it; one that starts at or after the
// end changes nothing.
namespace platform {

struct AttributeRun {
    TextRange range;
    TextAttributes attributes;

    bool operator==(const AttributeRun&) const = default;
};

class AttributedString {
public:
    AttributedString() = default;
    explicit AttributedString(std::string_view text, const TextAttributes& attributes = {});

    std::string string() const { return utf8_; }
    const std::u16string& utf16() const { return text_; }
    std::size_t length() const { return text_.size(); }

    // The span's attributes become exactly `attributes`; what it carried before is gone.
    void setAttributes(const TextAttributes& attributes, TextRange range);
    // The attributes set in `attributes` are set over the span; the span's other attributes stay.
    void addAttributes(const TextAttributes& attributes, TextRange range);

    template <typename T>
    void addAttribute(AttributeKey<T> key, T value, TextRange range) {
        TextAttributes one;
        one.*(key.field) = std::move(value);
        addAttributes(one, range);
    }

    template <typename T>
    void removeAttribute(AttributeKey<T> key, TextRange range) {
        modify(range, [&key](TextAttributes& attributes) { (attributes.*(key.field)).reset(); });
    }

    // The attributes of the code unit at `index` (none past the end), and the run they hold over.
    TextAttributes attributesAtIndex(std::size_t index, TextRange* effectiveRange = nullptr) const;

    // One attribute at `index`, and the longest span around it over which it has that value
    // (absent counts as a value).
    template <typename T>
    std::optional<T> attribute(AttributeKey<T> key,
                               std::size_t index,
                               TextRange* effectiveRange = nullptr) const {
        auto equalAt = [&](std::size_t run, std::size_t other) {
            return runs_[run].attributes.*(key.field) == runs_[other].attributes.*(key.field);
        };
        return attributeAt<T>(key.field, index, effectiveRange, equalAt);
    }

    std::vector<AttributeRun> runs() const { return runs_; }

    void append(const AttributedString& other);
    void append(std::string_view text, const TextAttributes& attributes = {});

    // Replaces the characters of the range (clipped) with `text`. The new characters take the
    // attributes of the first replaced character; when the range is empty, those of the character
    // before it, or of the one after it at the start of the text.
    void replaceCharacters(TextRange range, std::string_view text);

    AttributedString attributedSubstring(TextRange range) const;

    bool operator==(const AttributedString&) const = default;

    // The text and its runs, one line each: "[0,3) underlineStyle=1 …", for test messages.
    std::string description() const;

private:
    void modify(TextRange range, const std::function<void(TextAttributes&)>& change);
    // Makes a run boundary at `offset` (0 < offset < length) and returns the index of the run that
    // starts there.
    std::size_t splitAt(std::size_t offset);
    void coalesce();
    std::size_t runIndexAt(std::size_t offset) const;

    template <typename T, typename Equal>
    std::optional<T> attributeAt(std::optional<T> TextAttributes::*field,
                                 std::size_t index,
                                 TextRange* effectiveRange,
                                 Equal equalAt) const {
        if (index >= length()) {
            if (effectiveRange != nullptr) {
                *effectiveRange = {index, 0};
            }
            return std::nullopt;
        }
        const std::size_t at = runIndexAt(index);
        if (effectiveRange != nullptr) {
            std::size_t first = at;
            std::size_t last = at;
            while (first > 0 && equalAt(first - 1, at)) {
                --first;
            }
            while (last + 1 < runs_.size() && equalAt(last + 1, at)) {
                ++last;
            }
            *effectiveRange = TextRange::fromBounds(runs_[first].range.location, runs_[last].range.end());
        }
        return runs_[at].attributes.*field;
    }

    std::u16string text_;
    // The text in UTF-8, kept with every edit: a text field hands its whole text on at every key,
    // and converting it each time made typing cost the square of the text's length.
    std::string utf8_;
    std::vector<AttributeRun> runs_;
};

}  // namespace platform
