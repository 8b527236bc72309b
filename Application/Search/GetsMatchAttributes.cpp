/*
 * Builds match attributes by setting the underline's colour and style on an otherwise default
 * object.
 */
#include "Application/Search/GetsMatchAttributes.h"

namespace velmar {

platform::TextAttributes underlinedMatch(platform::Color color) {
    platform::TextAttributes attributes;
    attributes.underlineColor = color;
    attributes.underlineStyle = platform::UnderlineStyle::single;
    return attributes;
}

}  // namespace velmar
