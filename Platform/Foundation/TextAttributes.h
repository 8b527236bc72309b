#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "Platform/Foundation/Color.h"
#include "Platform/Foundation/Font.h"

// The attributes a span of an attributed string can carry. Each is optional: an absent attribute
// is not set on the span (the text system's default then applies when the text is drawn).
namespace platform {

enum class TextAlignment { natural, left, right, center, justified };

struct ParagraphStyle {
    TextAlignment alignment = TextAlignment::natural;

    static ParagraphStyle centered() { return {TextAlignment::center}; }

    bool operator==(const ParagraphStyle&) const = default;
};

// The underline styles by their platform numbers: `single` is the number 1.
enum class UnderlineStyle : int { none = 0, single = 1, thick = 2, doubled = 9 };

struct TextAttributes {
    std::optional<UnderlineStyle> underlineStyle;
    std::optional<Color> underlineColor;
    std::optional<Color> foregroundColor;
    std::optional<Font> font;
    std::optional<std::string> link;  // the address as text
    std::optional<ParagraphStyle> paragraphStyle;

    bool empty() const { return *this == TextAttributes{}; }
    // The attributes of `other` that are set replace those of this one; the rest stay.
    void merge(const TextAttributes& other);
    // "underlineStyle=1 underlineColor=rgba(...)": the attributes that are set, for test messages.
    std::string description() const;

    bool operator==(const TextAttributes&) const = default;
};

// A key naming one attribute, typed by the attribute's value, for `addAttribute` and reads of a
// single attribute.
template <typename T>
struct AttributeKey {
    std::optional<T> TextAttributes::*field;
    std::string_view name;
};

inline constexpr AttributeKey<UnderlineStyle> underlineStyleAttributeName{&TextAttributes::underlineStyle,
                                                                          "underlineStyle"};
inline constexpr AttributeKey<Color> underlineColorAttributeName{&TextAttributes::underlineColor,
                                                                 "underlineColor"};
inline constexpr AttributeKey<Color> foregroundColorAttributeName{&TextAttributes::foregroundColor,
                                                                  "foregroundColor"};
inline constexpr AttributeKey<Font> fontAttributeName{&TextAttributes::font, "font"};
inline constexpr AttributeKey<std::string> linkAttributeName{&TextAttributes::link, "link"};
inline constexpr AttributeKey<ParagraphStyle> paragraphStyleAttributeName{&TextAttributes::paragraphStyle,
                                                                          "paragraphStyle"};

std::string_view textAlignmentName(TextAlignment alignment);

}  // namespace platform
