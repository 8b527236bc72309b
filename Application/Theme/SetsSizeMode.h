#pragma once

#include "Application/Theme/SizeMode.h"

namespace velmar {

// Changes the size mode: kept in memory and written through to the user defaults.
class SetsSizeMode {
public:
    virtual ~SetsSizeMode() = default;
    virtual void set(const SizeMode& sizeMode) = 0;
};

}  // namespace velmar
