#pragma once

#include <map>
#include <optional>
#include <string>

#include "Frameworks/Hotkey/Model/ActionHotkeyModel.h"
#include "Frameworks/Hotkey/Model/HotkeyEnabledItemsModel.h"
#include "Frameworks/Hotkey/Model/HotkeyFiltersModel.h"
#include "Frameworks/Hotkey/Model/SwitcherViewTypeName.h"

namespace hotkey {

// The model of a switcher hotkey: per switcher view type, which items it lists, which filters it
// applies and whether it shows the preview. Any view type may be missing from any of the three.
//
// The action parameters it is read from hold up to three dictionaries keyed by the raw values of
// `SwitcherViewTypeName`:
//   "enabledItems":       view type -> list of `SwitchableItemName` raw values ("window", ...)
//   "filters":            view type -> list of filter names ("activeApplicationOnly", ...)
//   "previewViewEnabled": view type -> Boolean
// Parameters are a switcher hotkey's when they hold at least one of the three and each one they
// hold is a dictionary. Unknown view types, item names and filter names, and entries of the wrong
// kind, are passed over, so a parameter written by a later version still reads.
class SwitcherActionHotkeyModel final : public ActionHotkeyModel {
public:
    using EnabledItems = std::map<SwitcherViewTypeName, HotkeyEnabledItemsModel>;
    using Filters = std::map<SwitcherViewTypeName, HotkeyFiltersModel>;
    using PreviewViewEnabled = std::map<SwitcherViewTypeName, bool>;

    struct Parameters {
        EnabledItems enabledItems;
        Filters filters;
        PreviewViewEnabled previewViewEnabled;
    };

    SwitcherActionHotkeyModel(std::string hotkeyName,
                              std::optional<std::string> childHotkeyName,
                              HotkeyModel hotkeyModel,
                              std::string actionName,
                              platform::Value::Dictionary actionParams,
                              EnabledItems enabledItems,
                              Filters filters,
                              PreviewViewEnabled previewViewEnabled);

    // The three dictionaries of switcher parameters; nothing when they are not a switcher's.
    static std::optional<Parameters> parse(const platform::Value::Dictionary& actionParams);
    // The action parameters that read back as these (entries in the order "filters",
    // "enabledItems", "previewViewEnabled").
    static platform::Value::Dictionary makeActionParams(const Parameters& parameters);

    const EnabledItems& enabledItems() const { return enabledItems_; }
    const Filters& filters() const { return filters_; }
    const PreviewViewEnabled& previewViewEnabled() const { return previewViewEnabled_; }

    const SwitcherActionHotkeyModel* asSwitcherActionHotkeyModel() const override { return this; }

private:
    EnabledItems enabledItems_;
    Filters filters_;
    PreviewViewEnabled previewViewEnabled_;
};

inline constexpr std::string_view filtersParameterKey = "filters";
inline constexpr std::string_view enabledItemsParameterKey = "enabledItems";
inline constexpr std::string_view previewViewEnabledParameterKey = "previewViewEnabled";

}  // namespace hotkey
