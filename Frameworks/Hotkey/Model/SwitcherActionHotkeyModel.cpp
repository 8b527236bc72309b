/*
 * Converts between the nested dictionaries of a hotkey's action parameters and typed maps keyed by
 * view type. Reading goes in two stages: parse first looks up the three top-level entries and
 * gives up if none is there or one has the wrong kind, then walks each entry it found and fills
 * the matching map. Within an entry the reading is lenient and drops what it doesn't recognise.
 * makeActionParams goes the other way and writes a form that parse reads back to equal maps.
 */
#include "Frameworks/Hotkey/Model/SwitcherActionHotkeyModel.h"

#include <utility>

#include "Frameworks/Hotkey/Model/SwitchableItemName.h"

namespace hotkey {

namespace {

using platform::Value;

// Null means either a missing entry or one of the wrong kind, and only `malformed` tells them
// apart. Both flags are set but never reset here, so one pair can gather the outcome of several
// lookups. The pointer leads into `params`, which must outlive its use.
const Value::Dictionary* dictionaryEntry(const Value::Dictionary& params,
                                         std::string_view key,
                                         bool& present,
                                         bool& malformed) {
    auto found = params.find(std::string(key));
    if (found == params.end()) {
        return nullptr;
    }
    present = true;
    const auto* dictionary = found->second.asDictionary();
    if (!dictionary) {
        malformed = true;
    }
    return dictionary;
}

// Elements that aren't text are skipped and the rest keep their order: ["window", 3] gives
// ["window"]. A value that isn't a list gives an empty vector.
std::vector<std::string> stringsOf(const Value& value) {
    std::vector<std::string> strings;
    if (const auto* array = value.asList()) {
        for (const auto& element : *array) {
            if (const auto* text = element.asText()) {
                strings.push_back(*text);
            }
        }
    }
    return strings;
}

// Flags are only ever turned on, so the order of the names and repeated names make no difference.
HotkeyEnabledItemsModel enabledItemsFrom(const Value& value) {
    HotkeyEnabledItemsModel model;
    for (const auto& name : stringsOf(value)) {
        auto item = switchableItemNameFromRawValue(name);
        // An unknown name has no item to dereference, so it is skipped before the switch and the
        // names after it still count.
        if (!item) {
            continue;
        }
        switch (*item) {
            case SwitchableItemName::window:
                model.windowsEnabled = true;
                break;
            case SwitchableItemName::tab:
                model.tabsEnabled = true;
                break;
            case SwitchableItemName::application:
                model.applicationsEnabled = true;
                break;
        }
    }
    return model;
}

// Works like enabledItemsFrom, but compares with the filter names directly; a name that matches
// neither changes nothing.
HotkeyFiltersModel filtersFrom(const Value& value) {
    HotkeyFiltersModel model;
    for (const auto& name : stringsOf(value)) {
        if (name == activeApplicationOnlyFilterName) {
            model.activeApplicationOnly = true;
        } else if (name == activeWorkspacesOnlyFilterName) {
            model.activeWorkspacesOnly = true;
        }
    }
    return model;
}

// Calls `each(viewType, value)` for the entries whose key names a view type.
template <typename Each>
void forEachViewType(const Value::Dictionary& dictionary, Each each) {
    // Keys that name no view type never reach the callback, so callbacks can index their maps with
    // the view type unchecked.
    for (const auto& [key, value] : dictionary) {
        if (auto viewType = switcherViewTypeNameFromRawValue(key)) {
            each(*viewType, value);
        }
    }
}

}  // namespace

// The three maps are stored beside the raw parameters without being compared with them, so the
// caller has to pass maps that agree with `actionParams`.
SwitcherActionHotkeyModel::SwitcherActionHotkeyModel(std::string hotkeyName,
                                                     std::optional<std::string> childHotkeyName,
                                                     HotkeyModel hotkeyModel,
                                                     std::string actionName,
                                                     platform::Value::Dictionary actionParams,
                                                     EnabledItems enabledItems,
                                                     Filters filters,
                                                     PreviewViewEnabled previewViewEnabled)
    : ActionHotkeyModel(std::move(hotkeyName),
                        std::move(childHotkeyName),
                        hotkeyModel,
                        std::move(actionName),
                        std::move(actionParams)),
      enabledItems_(std::move(enabledItems)),
      filters_(std::move(filters)),
      previewViewEnabled_(std::move(previewViewEnabled)) {}

std::optional<SwitcherActionHotkeyModel::Parameters> SwitcherActionHotkeyModel::parse(
    const platform::Value::Dictionary& actionParams) {
    bool present = false;
    bool malformed = false;
    // All three lookups run before the decision, so one bad entry rejects the whole set: an empty
    // list under "filters" fails even beside a valid "enabledItems" dictionary.
    const auto* enabledItems = dictionaryEntry(actionParams, enabledItemsParameterKey, present, malformed);
    const auto* filters = dictionaryEntry(actionParams, filtersParameterKey, present, malformed);
    const auto* preview = dictionaryEntry(actionParams, previewViewEnabledParameterKey, present, malformed);
    // Being present is enough, even when empty: {"filters": {}} passes and yields three empty
    // maps.
    if (!present || malformed) {
        return std::nullopt;
    }

    Parameters parameters;
    if (enabledItems) {
        forEachViewType(*enabledItems, [&](SwitcherViewTypeName viewType, const Value& value) {
            // A value that isn't a list leaves the view type out of the map, while an empty list
            // adds an entry with nothing turned on. Callers can tell the two apart.
            if (value.asList()) {
                parameters.enabledItems[viewType] = enabledItemsFrom(value);
            }
        });
    }
    if (filters) {
        forEachViewType(*filters, [&](SwitcherViewTypeName viewType, const Value& value) {
            if (value.asList()) {
                parameters.filters[viewType] = filtersFrom(value);
            }
        });
    }
    if (preview) {
        forEachViewType(*preview, [&](SwitcherViewTypeName viewType, const Value& value) {
            // The test is on the pointer, not on the Boolean, so a stored false is kept as an
            // entry and only a value of another kind is dropped.
            if (const bool* flag = value.asBoolean()) {
                parameters.previewViewEnabled[viewType] = *flag;
            }
        });
    }
    return parameters;
}

platform::Value::Dictionary SwitcherActionHotkeyModel::makeActionParams(const Parameters& parameters) {
    Value::Dictionary filters;
    for (const auto& [viewType, model] : parameters.filters) {
        Value::List names;
        if (model.activeApplicationOnly) {
            names.emplace_back(activeApplicationOnlyFilterName);
        }
        if (model.activeWorkspacesOnly) {
            names.emplace_back(activeWorkspacesOnlyFilterName);
        }
        // Written even when no filter is on: the empty list keeps the view type present when the
        // parameters are read again.
        filters[std::string(rawValue(viewType))] = std::move(names);
    }
    Value::Dictionary enabledItems;
    for (const auto& [viewType, model] : parameters.enabledItems) {
        Value::List names;
        if (model.windowsEnabled) {
            names.emplace_back(rawValue(SwitchableItemName::window));
        }
        if (model.tabsEnabled) {
            names.emplace_back(rawValue(SwitchableItemName::tab));
        }
        if (model.applicationsEnabled) {
            names.emplace_back(rawValue(SwitchableItemName::application));
        }
        enabledItems[std::string(rawValue(viewType))] = std::move(names);
    }
    Value::Dictionary preview;
    for (const auto& [viewType, enabled] : parameters.previewViewEnabled) {
        preview[std::string(rawValue(viewType))] = enabled;
    }
    // All three keys are written even for empty maps, so the result of empty parameters is still
    // recognised by parse as a switcher's.
    return Value::Dictionary{{std::string(filtersParameterKey), std::move(filters)},
                             {std::string(enabledItemsParameterKey), std::move(enabledItems)},
                             {std::string(previewViewEnabledParameterKey), std::move(preview)}};
}

}  // namespace hotkey
