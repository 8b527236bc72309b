#pragma once

#include <map>

#include "Frameworks/Hotkey/Model/SwitcherViewTypeName.h"

namespace velmar {

// Whether a switcher shows the large preview of the highlighted item, per kind of list (panel root,
// search results, cycle root, drill-down). Made once per hotkey action from the hotkey's
// parameters and never changed.
class PreviewViewEnabledConfiguration {
public:
    using Map = std::map<hotkey::SwitcherViewTypeName, bool>;

    explicit PreviewViewEnabledConfiguration(Map previewViewEnabledMap = {})
        : previewViewEnabledMap(std::move(previewViewEnabledMap)) {}

    // The map's flag for the view type; false for a view type the map does not name.
    bool isPreviewViewEnabled(hotkey::SwitcherViewTypeName forViewType) const {
        auto found = previewViewEnabledMap.find(forViewType);
        return found != previewViewEnabledMap.end() && found->second;
    }

    bool operator==(const PreviewViewEnabledConfiguration&) const = default;

    Map previewViewEnabledMap;
};

}  // namespace velmar
