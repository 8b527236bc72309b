#pragma once

#include "Application/Theme/SearchMatchStyle.h"

namespace velmar {

// Reads the current search match style, from memory: the stored value is read once, when the settings are
// made.
class GetsSearchMatchStyle {
public:
    virtual ~GetsSearchMatchStyle() = default;
    virtual SearchMatchStyle getSearchMatchStyle() const = 0;
};

}  // namespace velmar
