/*
 * Builds the tracking data with one scan of the query items per name.
 */
#include "TrackingIdentifier/TIDDataFromQueryItems.h"

#include <optional>
#include <string>
#include <string_view>

#include "Platform/Foundation/TextComparison.h"

namespace parvane {

namespace {

std::optional<std::string> firstValue(const std::vector<platform::QueryItem>& items, std::string_view name) {
    for (const auto& item : items) {
        if (platform::text::canonicallyEqual(item.name, name)) {
            return item.value;
        }
    }
    return std::nullopt;
}

}  // namespace

rx::Single<TIDData> tidData(const std::vector<platform::QueryItem>& from) {
    // All three scans finish before this returns, so the Single holds finished values and `from`
    // need not outlive the call.
    return rx::Single<TIDData>::just(
        TIDData{firstValue(from, "tid"), firstValue(from, "campaign"), firstValue(from, "mode")});
}

}  // namespace parvane
