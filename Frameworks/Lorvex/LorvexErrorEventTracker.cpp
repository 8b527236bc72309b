/*
 * Converts an error's user info to JSON text and hands it to the service with the message, code
 * and channel. The conversion calls itself for nested arrays and tables, so their depth and value
 * types carry over.
 */
#include "Frameworks/Lorvex/LorvexErrorEventTracker.h"

#include <nlohmann/json.hpp>

namespace lorvex {

namespace {

using Json = nlohmann::json;

Json toJson(const analytics::ErrorUserInfoValue& value) {
    return std::visit(
        [](const auto& held) -> Json {
            using T = std::decay_t<decltype(held)>;
            // Each branch is chosen at compile time for the type held, so a new alternative
            // without a branch must convert to Json directly.
            if constexpr (std::is_same_v<T, analytics::ErrorUserInfoValue::Empty>) {
                return nullptr;
            } else if constexpr (std::is_same_v<T, analytics::ErrorUserInfoValue::Array>) {
                // Starting from an explicit array keeps an empty one as [] where a default Json
                // would be null.
                Json array = Json::array();
                for (const auto& element : held) {
                    array.push_back(toJson(element));
                }
                return array;
            } else if constexpr (std::is_same_v<T, analytics::ErrorUserInfoValue::Dictionary>) {
                Json object = Json::object();
                for (const auto& [key, element] : held) {
                    object[key] = toJson(element);
                }
                return object;
            } else if constexpr (std::is_same_v<T, analytics::ErrorUserInfoObject>) {
                return held.description;
            } else {
                return held;
            }
        },
        value.variant());
}

}  // namespace

LorvexErrorEventTracker::LorvexErrorEventTracker(std::string distribution, LorvexService& service)
    : distribution_(std::move(distribution)), service_(service) {}

void LorvexErrorEventTracker::track(std::shared_ptr<const analytics::ErrorEvent> errorEvent) {
    if (!errorEvent) {
        return;
    }
    // An explicit object makes empty user info come out as {}, the object text that the service
    // expects.
    Json userInfo = Json::object();
    for (const auto& [key, value] : errorEvent->userInfo()) {
        userInfo[key] = toJson(value);
    }
    // With the replace handler, invalid UTF-8 in a string becomes a replacement character; the
    // default handler would throw.
    service_.trackError(errorEvent->message(), errorEvent->code(),
                        userInfo.dump(-1, ' ', false, Json::error_handler_t::replace), distribution_);
}

}  // namespace lorvex
