#include "Platform/Render/TextPainter.h"

#include <pango/pangocairo.h>

#include "Platform/Foundation/Graphemes.h"
#include "Platform/Foundation/Unicode.h"
#include "Platform/UI/Text/TextMeasurer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <iterator>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace platform::render {

namespace {

std::string familyOf(const Font& font) {
    return font.isSystemFont() ? "DejaVu Sans" : font.family();
}

PangoWeight weightOf(const Font& font) {
    double weight = 400 + font.weight() * 750;
    return static_cast<PangoWeight>(std::clamp(static_cast<int>(weight), 100, 1000));
}

guint16 channel(double value) {
    return static_cast<guint16>(std::clamp(value, 0.0, 1.0) * 65535);
}

// The UTF-8 text and the byte offset of each UTF-16 position (one more than the length).
void convert(const std::u16string& text, std::string& utf8, std::vector<std::size_t>& byteAt) {
    byteAt.assign(text.size() + 1, 0);
    for (std::size_t i = 0; i < text.size();) {
        byteAt[i] = utf8.size();
        char32_t code = text[i];
        std::size_t units = 1;
        if (code >= 0xD800 && code <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            code = 0x10000 + ((code - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            units = 2;
            byteAt[i + 1] = utf8.size();
        }
        if (code < 0x80) {
            utf8 += static_cast<char>(code);
        } else if (code < 0x800) {
            utf8 += static_cast<char>(0xC0 | (code >> 6));
            utf8 += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            utf8 += static_cast<char>(0xE0 | (code >> 12));
            utf8 += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            utf8 += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            utf8 += static_cast<char>(0xF0 | (code >> 18));
            utf8 += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            utf8 += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            utf8 += static_cast<char>(0x80 | (code & 0x3F));
        }
        i += units;
    }
    byteAt[text.size()] = utf8.size();
}

void insert(PangoAttrList* list, PangoAttribute* attribute, std::size_t start, std::size_t end) {
    attribute->start_index = static_cast<guint>(start);
    attribute->end_index = static_cast<guint>(end);
    pango_attr_list_insert(list, attribute);
}

// Pango, cairo and fontconfig keep font caches for the life of the process. They are deliberately
// not torn down at exit: cairo's debug reset and fontconfig's FcFini both assert (and abort the
// process) when a font or a cache is still referenced, which happens whenever pango's font-map work
// is still under way as the process ends. A leak checker may report what fontconfig keeps.
PangoLayout* makeLayout(cairo_t* cairo,
                        double scale,
                        const AttributedString& whole,
                        const TextStyle& style,
                        double deviceWidth) {
    PangoLayout* layout = pango_cairo_create_layout(cairo);
    const AttributedString text = TextPainter::textToLayOut(whole, style, deviceWidth, scale);
    std::string utf8;
    std::vector<std::size_t> byteAt;
    convert(text.utf16(), utf8, byteAt);
    pango_layout_set_text(layout, utf8.c_str(), static_cast<int>(utf8.size()));

    PangoFontDescription* base = pango_font_description_new();
    pango_font_description_set_family(base, familyOf(style.font).c_str());
    pango_font_description_set_absolute_size(base, style.font.pointSize() * scale * PANGO_SCALE);
    pango_font_description_set_weight(base, weightOf(style.font));
    pango_layout_set_font_description(layout, base);
    pango_font_description_free(base);

    PangoAttrList* list = pango_attr_list_new();
    TextAlignment alignment = style.alignment;
    bool firstRun = true;
    for (const auto& run : text.runs()) {
        std::size_t start = byteAt[run.range.location];
        std::size_t end = byteAt[std::min(run.range.end(), text.length())];
        const auto& attributes = run.attributes;
        if (attributes.font) {
            insert(list, pango_attr_family_new(familyOf(*attributes.font).c_str()), start, end);
            insert(list,
                   pango_attr_size_new_absolute(
                       static_cast<int>(attributes.font->pointSize() * scale * PANGO_SCALE)),
                   start, end);
            insert(list, pango_attr_weight_new(weightOf(*attributes.font)), start, end);
        }
        std::optional<Color> foreground = attributes.foregroundColor;
        std::optional<UnderlineStyle> underline = attributes.underlineStyle;
        if (attributes.link) {
            foreground = foreground.value_or(Color::rgb(0.0, 0.4, 0.9));
            underline = underline.value_or(UnderlineStyle::single);
        }
        if (foreground) {
            insert(list,
                   pango_attr_foreground_new(channel(foreground->redComponent()),
                                             channel(foreground->greenComponent()),
                                             channel(foreground->blueComponent())),
                   start, end);
            insert(list, pango_attr_foreground_alpha_new(channel(foreground->alphaComponent())), start, end);
        }
        if (underline && *underline != UnderlineStyle::none) {
            PangoUnderline kind = *underline == UnderlineStyle::doubled ? PANGO_UNDERLINE_DOUBLE
                                  : *underline == UnderlineStyle::thick ? PANGO_UNDERLINE_SINGLE
                                                                        : PANGO_UNDERLINE_SINGLE;
            insert(list, pango_attr_underline_new(kind), start, end);
            if (attributes.underlineColor) {
                const Color& color = *attributes.underlineColor;
                insert(list,
                       pango_attr_underline_color_new(channel(color.redComponent()),
                                                      channel(color.greenComponent()),
                                                      channel(color.blueComponent())),
                       start, end);
            }
        }
        if (firstRun && attributes.paragraphStyle) {
            alignment = attributes.paragraphStyle->alignment;
        }
        firstRun = false;
    }
    pango_layout_set_attributes(layout, list);
    pango_attr_list_unref(list);

    switch (alignment) {
        case TextAlignment::center:
            pango_layout_set_alignment(layout, PANGO_ALIGN_CENTER);
            break;
        case TextAlignment::right:
            pango_layout_set_alignment(layout, PANGO_ALIGN_RIGHT);
            break;
        case TextAlignment::justified:
            pango_layout_set_justify(layout, TRUE);
            break;
        default:
            pango_layout_set_alignment(layout, PANGO_ALIGN_LEFT);
            break;
    }
    if (deviceWidth > 0) {
        pango_layout_set_width(layout, static_cast<int>(deviceWidth * PANGO_SCALE));
        if (style.wraps) {
            pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
        } else {
            pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
        }
    }
    return layout;
}

// A wrapping text at least this long is laid out paragraph by paragraph (see LaidOutText).
constexpr std::size_t paragraphByParagraphLength = 4096;

// A text laid out paragraph by paragraph, each paragraph a layout of its own placed under the one
// before. Pango lays a text of many paragraphs out in time that grows with the square of their
// number (the licences of the libraries window, a quarter of a megabyte in 5,000 paragraphs, took
// it three seconds); one paragraph at a time it takes a twentieth of that, with the same lines. A
// short text, or one that does not wrap, is one paragraph.
class LaidOutText {
public:
    LaidOutText(cairo_t* cairo,
                double scale,
                const AttributedString& text,
                const TextStyle& style,
                double deviceWidth) {
        const std::u16string& units = text.utf16();
        std::size_t start = 0;
        const bool split = style.wraps && text.length() >= paragraphByParagraphLength;
        while (true) {
            const std::size_t newline = split ? units.find(u'\n', start) : std::u16string::npos;
            const std::size_t end = newline == std::u16string::npos ? units.size() : newline;
            const bool whole = start == 0 && end == units.size();
            PangoLayout* layout =
                makeLayout(cairo, scale, whole ? text : text.attributedSubstring({start, end - start}), style,
                           deviceWidth);
            PangoRectangle logical;
            pango_layout_get_extents(layout, nullptr, &logical);
            tops_.push_back(height_);
            height_ += logical.height;
            width_ = std::max(width_, logical.width);
            paragraphs_.push_back(layout);
            if (newline == std::u16string::npos) {
                break;
            }
            start = newline + 1;
        }
    }
    LaidOutText(const LaidOutText&) = delete;
    LaidOutText& operator=(const LaidOutText&) = delete;
    ~LaidOutText() {
        for (PangoLayout* layout : paragraphs_) {
            g_object_unref(layout);
        }
    }

    // Its size in device pixels, as pango_layout_get_pixel_size gives a layout's.
    Size pixelSize() const {
        if (paragraphs_.size() == 1) {
            int width = 0, height = 0;
            pango_layout_get_pixel_size(paragraphs_.front(), &width, &height);
            return {static_cast<double>(width), static_cast<double>(height)};
        }
        return {std::ceil(static_cast<double>(width_) / PANGO_SCALE),
                std::ceil(static_cast<double>(height_) / PANGO_SCALE)};
    }

    // Draws the lines that lie within device rows [clipTop, clipBottom] with the text's top left at
    // `topLeft`.
    void draw(cairo_t* cairo, Point topLeft, double clipTop, double clipBottom) const {
        // The first paragraph that ends below the clip's top.
        auto first = std::upper_bound(tops_.begin(), tops_.end(),
                                      static_cast<int>(std::floor((clipTop - topLeft.y) * PANGO_SCALE)));
        std::size_t index = first == tops_.begin() ? 0 : static_cast<std::size_t>(first - tops_.begin()) - 1;
        for (; index < paragraphs_.size(); ++index) {
            const double paragraphTop = topLeft.y + static_cast<double>(tops_[index]) / PANGO_SCALE;
            if (paragraphTop > clipBottom) {
                break;
            }
            // Not brought up to date with the context (pango_cairo_update_layout): a kept layout is
            // only ever drawn under the state it was made under (see ContextState), and pango takes
            // any update, even to the same state, as a change that lays the text out anew.
            PangoLayoutIter* line = pango_layout_get_iter(paragraphs_[index]);
            do {
                PangoRectangle logical;
                pango_layout_iter_get_line_extents(line, nullptr, &logical);
                const double top = paragraphTop + static_cast<double>(logical.y) / PANGO_SCALE;
                const double bottom = top + static_cast<double>(logical.height) / PANGO_SCALE;
                if (top > clipBottom) {
                    break;
                }
                if (bottom < clipTop) {
                    continue;
                }
                const double baseline =
                    paragraphTop + static_cast<double>(pango_layout_iter_get_baseline(line)) / PANGO_SCALE;
                cairo_move_to(cairo, topLeft.x + static_cast<double>(logical.x) / PANGO_SCALE, baseline);
                pango_cairo_show_layout_line(cairo, pango_layout_iter_get_line_readonly(line));
            } while (pango_layout_iter_next_line(line));
            pango_layout_iter_free(line);
        }
    }

private:
    std::vector<PangoLayout*> paragraphs_;
    std::vector<int> tops_;  // in pango units from the text's top
    int height_ = 0;
    int width_ = 0;
};

// What pango's result depends on in a cairo context: the matrix without its translation (pango
// ignores that too) and the font options of the target surface merged with the context's own.
// A layout made under one and drawn or measured under another would be laid out again, or
// measured as it was not drawn.
class ContextState {
public:
    explicit ContextState(cairo_t* cairo) : options_(cairo_font_options_create()) {
        cairo_matrix_t matrix;
        cairo_get_matrix(cairo, &matrix);
        matrix_ = {matrix.xx, matrix.yx, matrix.xy, matrix.yy};
        cairo_surface_get_font_options(cairo_get_target(cairo), options_.get());
        cairo_font_options_t* own = cairo_font_options_create();
        cairo_get_font_options(cairo, own);
        cairo_font_options_merge(options_.get(), own);
        cairo_font_options_destroy(own);
    }

    bool operator==(const ContextState& other) const {
        return matrix_ == other.matrix_ && cairo_font_options_equal(options_.get(), other.options_.get());
    }
    std::size_t hash() const {
        std::size_t hash = cairo_font_options_hash(options_.get());
        for (const double value : matrix_) {
            hash = hash * 31 + std::hash<double>{}(value);
        }
        return hash;
    }

private:
    struct Destroy {
        void operator()(cairo_font_options_t* options) const { cairo_font_options_destroy(options); }
    };
    std::array<double, 4> matrix_{};
    std::unique_ptr<cairo_font_options_t, Destroy> options_;
};

// The layouts laid out most recently on this thread, so that a text drawn again as it was (the
// same title in the next picture, or measured and then drawn) is not laid out again. Each is kept
// with everything it was made from. Pango's font map and its layouts belong to the thread that
// made them, and each thread that draws has a cache of its own: the X11 presenter draws on the
// main thread, the kit measures its text views there, tests draw on theirs.
class LayoutCache {
public:
    // The most layouts kept, and the most of them of long texts: a long text (the licences of the
    // libraries window run to a quarter of a megabyte) is kept for the text view that scrolls it,
    // but a few of them would otherwise hold megabytes.
    static constexpr std::size_t capacity = 256;
    static constexpr std::size_t longTextCapacity = 2;

    std::shared_ptr<const LaidOutText> layout(cairo_t* cairo,
                                              double scale,
                                              const AttributedString& text,
                                              const TextStyle& style,
                                              double deviceWidth) {
        ContextState context(cairo);
        const std::size_t hash = hashOf(text, style, scale, deviceWidth, context);
        auto [first, last] = byHash_.equal_range(hash);
        for (auto found = first; found != last; ++found) {
            if (found->second->isFor(text, style, scale, deviceWidth, context)) {
                entries_.splice(entries_.begin(), entries_, found->second);
                return entries_.front().layout;
            }
        }
        entries_.push_front(Entry{text, style.font, style.alignment, style.wraps, scale, deviceWidth,
                                  std::move(context), hash,
                                  std::make_shared<const LaidOutText>(cairo, scale, text, style, deviceWidth)});
        byHash_.emplace(hash, entries_.begin());
        if (isLong(text)) {
            evictLongBeyond(longTextCapacity);
        }
        while (entries_.size() > capacity) {
            evict(std::prev(entries_.end()));
        }
        return entries_.front().layout;
    }

    void clear() {
        byHash_.clear();
        entries_.clear();
    }

private:
    // Everything a layout is made from. The style's colour is not: it is the source the layout is
    // drawn with, so a row drawn highlighted and plain shares one layout.
    struct Entry {
        bool isFor(const AttributedString& otherText,
                   const TextStyle& style,
                   double otherScale,
                   double otherDeviceWidth,
                   const ContextState& otherContext) const {
            return scale == otherScale && deviceWidth == otherDeviceWidth && font == style.font &&
                   alignment == style.alignment && wraps == style.wraps && context == otherContext &&
                   text == otherText;
        }

        AttributedString text;
        Font font;
        TextAlignment alignment;
        bool wraps;
        double scale;
        double deviceWidth;
        ContextState context;
        std::size_t hash;
        std::shared_ptr<const LaidOutText> layout;
    };
    using Entries = std::list<Entry>;

    static std::size_t hashOf(const AttributedString& text,
                              const TextStyle& style,
                              double scale,
                              double deviceWidth,
                              const ContextState& context) {
        std::size_t hash = std::hash<std::u16string_view>{}(text.utf16());
        for (const double value : {scale, deviceWidth, style.font.pointSize(), style.font.weight()}) {
            hash = hash * 31 + std::hash<double>{}(value);
        }
        hash = hash * 31 + std::hash<std::string>{}(style.font.family());
        hash = hash * 31 + static_cast<std::size_t>(style.alignment) * 2 + (style.wraps ? 1 : 0);
        return hash * 31 + context.hash();
    }

    static bool isLong(const AttributedString& text) { return text.length() > longTextLength; }

    void evictLongBeyond(std::size_t kept) {
        std::size_t seen = 0;
        for (auto entry = entries_.begin(); entry != entries_.end();) {
            const auto next = std::next(entry);
            if (isLong(entry->text) && ++seen > kept) {
                evict(entry);
            }
            entry = next;
        }
    }

    void evict(Entries::iterator entry) {
        auto [first, last] = byHash_.equal_range(entry->hash);
        for (auto found = first; found != last; ++found) {
            if (found->second == entry) {
                byHash_.erase(found);
                break;
            }
        }
        entries_.erase(entry);
    }

    // A text longer than this counts as long. Pango's layout costs some 50 bytes a character (with
    // its context), so the others hold at most about 3 MB, and the titles of a switcher (tens of
    // characters each) a few hundred kB.
    static constexpr std::size_t longTextLength = 256;

    Entries entries_;  // the most recently used first
    std::unordered_multimap<std::size_t, Entries::iterator> byHash_;
};

thread_local LayoutCache layoutCache;

std::shared_ptr<const LaidOutText> keptLayout(cairo_t* cairo,
                                              double scale,
                                              const AttributedString& text,
                                              const TextStyle& style,
                                              double deviceWidth) {
    return layoutCache.layout(cairo, scale, text, style, deviceWidth);
}

// The kit's text views are sized by the layout they are drawn with: wrapped text at scale 1.
class PangoTextMeasurer final : public ui::TextMeasurer {
public:
    Size measure(const AttributedString& text, const Font& font, double width) const override {
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
        cairo_t* cairo = cairo_create(surface);
        TextStyle style;
        style.font = font;
        style.wraps = true;
        Size size = TextPainter(cairo, 1).measure(text, style, width);
        cairo_destroy(cairo);
        cairo_surface_destroy(surface);
        return size;
    }
};

[[maybe_unused]] const bool pangoTextMeasurerInstalled = [] {
    ui::setTextMeasurer(std::make_shared<PangoTextMeasurer>());
    return true;
}();

}  // namespace

std::size_t TextPainter::maxCharactersOnALine(const TextStyle& style, double deviceWidth, double scale) {
    if (deviceWidth <= 0 || !std::isfinite(deviceWidth)) {
        return maxCharactersWithoutWidth;
    }
    // No character of the fonts used is narrower than a fifth of the font's size; a few more than
    // fill the width leave pango its ellipsis.
    const double narrowest = std::max(1.0, style.font.pointSize() * scale * 0.2);
    const double characters = std::ceil(deviceWidth / narrowest) + 2;
    return static_cast<std::size_t>(std::min(characters, static_cast<double>(maxCharactersWithoutWidth)));
}

AttributedString TextPainter::textToLayOut(const AttributedString& text,
                                           const TextStyle& style,
                                           double deviceWidth,
                                           double scale) {
    if (style.wraps) {
        return text;
    }
    const text::OneLineBeginning line =
        text::oneLineBeginningUtf16(text.utf16(), maxCharactersOnALine(style, deviceWidth, scale));
    if (!line.cut && line.text == text.utf16()) {
        return text;
    }
    AttributedString result(text::utf8FromUtf16(line.text));
    for (const auto& run : text.runs()) {
        if (run.range.location >= line.readLength) {
            break;
        }
        const std::size_t start = line.offsetFor(run.range.location);
        const std::size_t end = line.offsetFor(std::min(run.range.end(), line.readLength));
        if (end > start) {
            result.setAttributes(run.attributes, TextRange{start, end - start});
        }
    }
    if (line.cut) {
        // What was left out is marked, even when the part kept fits.
        result.append("\u2026");
    }
    return result;
}

Size TextPainter::measure(const AttributedString& text, const TextStyle& style, double widthInPoints) const {
    const Size pixels =
        keptLayout(cairo_, scale_, text, style, widthInPoints > 0 ? widthInPoints * scale_ : 0)->pixelSize();
    return {pixels.width / scale_, pixels.height / scale_};
}

void TextPainter::prepare(double scale, std::initializer_list<double> sizes) {
    // Wide enough for the whole line: every glyph of it is drawn, and so kept in the glyph caches.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(1200 * scale),
                                                          static_cast<int>(40 * scale));
    cairo_t* cairo = cairo_create(surface);
    const AttributedString sample(
        "ABCDEFGHIJKLMNOPQRSTUVWXYZ abcdefghijklmnopqrstuvwxyz 0123456789 .,:;!?-_()[]/\\'\"&@#%+*=<>|~");
    const TextPainter painter(cairo, scale);
    std::vector<Font> fonts{Font::boldSystemFont(13)};
    for (const double size : sizes) {
        fonts.push_back(Font::systemFont(size));
    }
    for (const Font& font : fonts) {
        TextStyle style;
        style.font = font;
        painter.draw(sample, style, Point(0, 0), 0);
    }
    cairo_destroy(cairo);
    cairo_surface_destroy(surface);
}

void TextPainter::forgetLayouts() {
    layoutCache.clear();
}

void TextPainter::draw(const AttributedString& text,
                       const TextStyle& style,
                       Point deviceTopLeft,
                       double deviceWidth) const {
    if (text.length() == 0) {
        return;
    }
    const auto layout = keptLayout(cairo_, scale_, text, style, deviceWidth);
    cairo_save(cairo_);
    cairo_set_source_rgba(cairo_, style.color.redComponent(), style.color.greenComponent(),
                          style.color.blueComponent(), style.color.alphaComponent());
    double clipTop = 0, clipBottom = 0, unusedX1 = 0, unusedX2 = 0;
    cairo_clip_extents(cairo_, &unusedX1, &clipTop, &unusedX2, &clipBottom);
    layout->draw(cairo_, deviceTopLeft, clipTop, clipBottom);
    cairo_restore(cairo_);
}

}  // namespace platform::render
