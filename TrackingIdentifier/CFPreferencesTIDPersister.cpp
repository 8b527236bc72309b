/*
 * Spreads a TIDData over separate preference keys and joins it again, with a Boolean mark that
 * tells "stored without values" from "nothing stored". Writing goes values, mark, synchronise;
 * reading goes synchronise, mark, values, and stops at a mark that is not true. Both directions
 * share one application identifier and a store held by reference, so the store must outlive the
 * persister.
 */
#include "TrackingIdentifier/CFPreferencesTIDPersister.h"

#include <optional>
#include <string_view>

#include "Platform/Foundation/ApplicationPreferences.h"

namespace parvane {

namespace {

constexpr std::string_view tidKey = "tid_value";
constexpr std::string_view campaignKey = "tid_campaign";
constexpr std::string_view modeKey = "tid_mode";
constexpr std::string_view checkedKey = "tid_checked";

}  // namespace

CFPreferencesTIDPersister::CFPreferencesTIDPersister(std::string applicationID,
                                                     platform::PreferencesStore& store)
    : applicationID_(std::move(applicationID)), store_(store) {}

void CFPreferencesTIDPersister::persist(const TIDData& tidData) {
    // An absent value is skipped instead of written as a removal: {T1, C1, none} followed by
    // {none, C2, M2} leaves T1, C2, M2.
    const auto setIfPresent = [&](std::string_view key, const std::optional<std::string>& value) {
        if (value) {
            platform::preferences::setValue(key, platform::Value(*value), applicationID_, store_);
        }
    };
    setIfPresent(tidKey, tidData.tid);
    setIfPresent(campaignKey, tidData.campaign);
    setIfPresent(modeKey, tidData.mode);
    // Written even when all three values are absent, since otherwise an empty outcome would read
    // back as not yet set.
    platform::preferences::setValue(checkedKey, platform::Value(true), applicationID_, store_);
    platform::preferences::synchronize(applicationID_, store_);
}

PersistsTIDResult CFPreferencesTIDPersister::persistedTID() {
    platform::preferences::synchronize(applicationID_, store_);
    if (!platform::preferences::getAppBooleanValue(checkedKey, applicationID_, nullptr, store_)) {
        return PersistsTIDResult::tidNotYetSet();
    }
    // A missing value and one that is not text both become nullopt, so one odd entry does not
    // spoil the other two.
    const auto text = [&](std::string_view key) -> std::optional<std::string> {
        const auto value = platform::preferences::copyAppValue(key, applicationID_, store_);
        if (value && value->asText()) {
            return *value->asText();
        }
        return std::nullopt;
    };
    auto tid = text(tidKey);
    auto campaign = text(campaignKey);
    auto mode = text(modeKey);
    return PersistsTIDResult::tidSet(TIDData{std::move(tid), std::move(campaign), std::move(mode)});
}

}  // namespace parvane
