#pragma once

#include "Application/Theme/Theme.h"

namespace velmar {

// Changes the theme: kept in memory and written through to the user defaults.
class SetsTheme {
public:
    virtual ~SetsTheme() = default;
    virtual void set(Theme theme) = 0;
};

}  // namespace velmar
