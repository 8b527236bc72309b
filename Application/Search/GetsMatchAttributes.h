#pragma once

#include "Application/Theme/Theme.h"
#include "Platform/Foundation/TextAttributes.h"

namespace velmar {

// The text attributes of a matched span for a theme: an underline colour and a single underline,
// nothing else.
class GetsMatchAttributes {
public:
    virtual ~GetsMatchAttributes() = default;

    // The same attributes (the same object) for the same theme every time.
    virtual const platform::TextAttributes& getMatchAttributes(Theme theme) = 0;
};

// A single underline in `color`, and nothing else: the attributes of every matched span.
platform::TextAttributes underlinedMatch(platform::Color color);

}  // namespace velmar
