#pragma once

#include <cairo.h>

#include <cstddef>
#include <initializer_list>

#include "Platform/Foundation/AttributedString.h"
#include "Platform/Foundation/Color.h"
#include "Platform/Foundation/Font.h"
#include "Platform/Foundation/TextAttributes.h"
#include "Platform/Graphics/Geometry.h"

// Lays out and draws attributed texts with pango in device pixels: fonts (the system font is a
// sans-serif family), weights, colours, underlines with their colours, links (blue and underlined
// unless they say otherwise) and paragraph alignment. Text without a font or colour of its own takes
// the style's. Loading this library makes it the UI kit's text measurer, so that a text view is
// as tall as the text drawn in it.
namespace platform::render {

struct TextStyle {
    Font font = Font::systemFont(13);
    Color color = Color::black();
    TextAlignment alignment = TextAlignment::natural;
    // Wraps at the width; otherwise one line, cut short with an ellipsis.
    bool wraps = false;

    bool operator==(const TextStyle&) const = default;
};

class TextPainter {
public:
    // The most characters a line without a width is given.
    static constexpr std::size_t maxCharactersWithoutWidth = 1024;

    TextPainter(cairo_t* cairo, double scale) : cairo_(cairo), scale_(scale) {}

    // What goes to layout: a text that wraps as it is; a one-line text as its beginning on one line
    // (line breaks as spaces), no more characters than fit the width (a few more, for the
    // ellipsis), and an ellipsis where something was left out. So a title of a megabyte, or one
    // character with thousands of marks, costs what fits and never spills onto other lines.
    static AttributedString textToLayOut(const AttributedString& text,
                                         const TextStyle& style,
                                         double deviceWidth,
                                         double scale);
    static std::size_t maxCharactersOnALine(const TextStyle& style, double deviceWidth, double scale);

    // The size of the text in points; a width of 0 or less sets no limit.
    Size measure(const AttributedString& text, const TextStyle& style, double widthInPoints) const;
    // Draws the text with its top left at a device point, within a device width (0: no limit).
    // Only the lines within the clip are drawn. The layouts used most recently on the calling
    // thread are kept (see forgetLayouts), so that a text measured and then drawn, drawn again in
    // the next picture, or scrolled through, is laid out once.
    void draw(const AttributedString& text,
              const TextStyle& style,
              Point deviceTopLeft,
              double deviceWidth) const;

    // Does once, on the calling thread, what the first text drawn there would wait for: reading
    // the font configuration, opening the system font's files (regular and bold), shaping and
    // drawing their common glyphs at `scale`, regular at each of `sizes` (points) and bold at 13.
    // A program that draws on that thread calls it when it starts, with the sizes its first
    // window shows, so that this window is not late by that much.
    static void prepare(double scale, std::initializer_list<double> sizes = {13});

    // Drops the layouts kept on the calling thread: the next text drawn or measured there is laid
    // out afresh.
    static void forgetLayouts();

private:
    cairo_t* cairo_;
    double scale_;
};

}  // namespace platform::render
