#pragma once

#include "Application/Theme/SizeMode.h"

namespace velmar {

// Reads the current size mode, from memory: the stored value is read once, when the settings are made.
class GetsSizeMode {
public:
    virtual ~GetsSizeMode() = default;
    virtual SizeMode getSizeMode() const = 0;
};

}  // namespace velmar
