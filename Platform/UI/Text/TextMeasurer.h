#pragma once

#include <memory>

#include "Platform/Foundation/AttributedString.h"
#include "Platform/Foundation/Font.h"
#include "Platform/Graphics/Geometry.h"

// How much room a text takes when laid out, which is what a text view in a scroll view sizes
// itself by. The kit alone can only estimate it (every character an average advance of its font,
// every line 1.2 times its largest font, words wrapped greedily); whatever draws the windows
// installs a measurer that lays the text out exactly as it draws it, so that a text view is as
// tall as the text it shows. Used on the main thread.
namespace platform::ui {

class TextMeasurer {
public:
    virtual ~TextMeasurer() = default;
    // The size in points of `text` laid out in lines no wider than `width` (wrapped at word
    // boundaries, a word longer than a line broken within it; a width of 0 or less sets no limit),
    // with `font` where the text names none.
    virtual Size measure(const AttributedString& text, const Font& font, double width) const = 0;
};

// The kit's own estimate.
class EstimatingTextMeasurer final : public TextMeasurer {
public:
    Size measure(const AttributedString& text, const Font& font, double width) const override;
};

// The measurer in use; installing null goes back to the estimate.
void setTextMeasurer(std::shared_ptr<const TextMeasurer> measurer);
const TextMeasurer& textMeasurer();

}  // namespace platform::ui
