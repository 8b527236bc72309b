#pragma once

#include "Application/Theme/SearchMatchStyle.h"

namespace velmar {

// Changes the search match style: kept in memory and written through to the user defaults.
class SetsSearchMatchStyle {
public:
    virtual ~SetsSearchMatchStyle() = default;
    virtual void set(SearchMatchStyle searchMatchStyle) = 0;
};

}  // namespace velmar
