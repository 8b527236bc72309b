#pragma once

#include <cstdint>
#include <optional>

#include "Application/Switcher/MixedList/MixedListDataItem.h"

namespace velmar {

// One list as a switcher shows it.
struct MixedListData {
    // What produced the list.
    enum class Source : std::int64_t { root = 0, search = 1, drillDown = 2 };

    // The entries in display order.
    MixedListDataItems data;
    Source source = Source::root;
    // Whether the switcher shows the large preview of the highlighted entry for this list.
    bool showPreviewView = false;

    // The source with this raw value; nothing outside 0 to 2.
    static std::optional<Source> sourceFromRawValue(std::int64_t rawValue) {
        if (rawValue < 0 || rawValue > 2) {
            return std::nullopt;
        }
        return static_cast<Source>(rawValue);
    }
};

}  // namespace velmar
