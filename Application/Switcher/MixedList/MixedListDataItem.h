#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Application/Switcher/MixedList/Searchable.h"

namespace velmar {

// One entry of a switcher list: a window, an installed application or a tab. The kinds are immutable
// values held through this type; a consumer finds an entry's kind by its concrete type.
class MixedListDataItem : public Searchable {
public:
    // The text shown as the entry's title.
    virtual std::string title() const = 0;
};

using MixedListDataItemRef = std::shared_ptr<const MixedListDataItem>;
using MixedListDataItems = std::vector<MixedListDataItemRef>;

}  // namespace velmar
