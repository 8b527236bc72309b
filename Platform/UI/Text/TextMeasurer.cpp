#include "Platform/UI/Text/TextMeasurer.h"

#include <algorithm>
#include <cmath>

namespace platform::ui {

namespace {

std::shared_ptr<const TextMeasurer>& installedTextMeasurer() {
    static std::shared_ptr<const TextMeasurer> measurer;
    return measurer;
}

bool isLowSurrogate(char16_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

}  // namespace

Size EstimatingTextMeasurer::measure(const AttributedString& text, const Font& font, double width) const {
    const std::u16string& units = text.utf16();
    const auto& runs = text.runs();
    std::size_t run = 0;
    auto sizeAt = [&](std::size_t index) {
        while (run < runs.size() && runs[run].range.end() <= index) {
            ++run;
        }
        if (run < runs.size() && runs[run].range.location <= index && runs[run].attributes.font) {
            return runs[run].attributes.font->pointSize();
        }
        return font.pointSize();
    };
    const bool limited = width > 0 && std::isfinite(width);
    double widest = 0;
    double height = 0;
    // The line being laid out: its width, its largest font, and the word at its end (which moves
    // to the next line whole when it does not fit).
    double lineWidth = 0;
    double lineFont = 0;
    double wordWidth = 0;
    double wordFont = 0;
    auto endLine = [&] {
        widest = std::max(widest, lineWidth);
        height += 1.2 * (lineFont > 0 ? lineFont : font.pointSize());
        lineWidth = 0;
        lineFont = 0;
    };
    for (std::size_t index = 0; index < units.size(); ++index) {
        const char16_t unit = units[index];
        if (unit == u'\n') {
            endLine();
            wordWidth = 0;
            wordFont = 0;
            continue;
        }
        if (isLowSurrogate(unit)) {
            continue;  // the second half of a character already counted
        }
        const double size = sizeAt(index);
        const double advance = 0.55 * size;
        if (unit == u' ' || unit == u'\t') {
            lineWidth += advance;  // a space at the end of a line hangs past the width
            lineFont = std::max(lineFont, size);
            wordWidth = 0;
            wordFont = 0;
            continue;
        }
        if (limited && lineWidth + advance > width && lineWidth > 0) {
            if (wordWidth < lineWidth && wordWidth + advance <= width) {
                // The word so far moves down with this character.
                lineWidth -= wordWidth;
                endLine();
                lineWidth = wordWidth;
                lineFont = wordFont;
            } else {
                endLine();  // a word longer than a line breaks here
                wordWidth = 0;
                wordFont = 0;
            }
        }
        lineWidth += advance;
        lineFont = std::max(lineFont, size);
        wordWidth += advance;
        wordFont = std::max(wordFont, size);
    }
    if (!units.empty() && units.back() != u'\n') {
        endLine();
    }
    return {widest, height};
}

void setTextMeasurer(std::shared_ptr<const TextMeasurer> measurer) {
    installedTextMeasurer() = std::move(measurer);
}

const TextMeasurer& textMeasurer() {
    static const EstimatingTextMeasurer estimate;
    const auto& installed = installedTextMeasurer();
    return installed ? *installed : estimate;
}

}  // namespace platform::ui
