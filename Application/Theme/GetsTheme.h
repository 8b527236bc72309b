#pragma once

#include "Application/Theme/Theme.h"

namespace velmar {

// Reads the current theme, from memory: the stored value is read once, when the settings are made.
class GetsTheme {
public:
    virtual ~GetsTheme() = default;
    virtual Theme getTheme() const = 0;
};

}  // namespace velmar
