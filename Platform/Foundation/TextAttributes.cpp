#include "Platform/Foundation/TextAttributes.h"

namespace platform {
namespace {

template <typename T>
void mergeField(std::optional<T>& into, const std::optional<T>& from) {
    if (from) {
        into = from;
    }
}

}  // namespace

std::string_view textAlignmentName(TextAlignment alignment) {
    switch (alignment) {
        case TextAlignment::natural:
            return "natural";
        case TextAlignment::left:
            return "left";
        case TextAlignment::right:
            return "right";
        case TextAlignment::center:
            return "center";
        case TextAlignment::justified:
            return "justified";
    }
    return "natural";
}

void TextAttributes::merge(const TextAttributes& other) {
    mergeField(underlineStyle, other.underlineStyle);
    mergeField(underlineColor, other.underlineColor);
    mergeField(foregroundColor, other.foregroundColor);
    mergeField(font, other.font);
    mergeField(link, other.link);
    mergeField(paragraphStyle, other.paragraphStyle);
}

std::string TextAttributes::description() const {
    std::string out;
    auto add = [&out](std::string_view key, const std::string& value) {
        if (!out.empty()) {
            out += ' ';
        }
        out += key;
        out += '=';
        out += value;
    };
    if (underlineStyle) {
        add("underlineStyle", std::to_string(static_cast<int>(*underlineStyle)));
    }
    if (underlineColor) {
        add("underlineColor", underlineColor->description());
    }
    if (foregroundColor) {
        add("foregroundColor", foregroundColor->description());
    }
    if (font) {
        add("font", font->description());
    }
    if (link) {
        add("link", *link);
    }
    if (paragraphStyle) {
        add("alignment", std::string(textAlignmentName(paragraphStyle->alignment)));
    }
    return out.empty() ? "(none)" : out;
}

}  // namespace platform
