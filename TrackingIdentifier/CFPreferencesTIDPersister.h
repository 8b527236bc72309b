#pragma once

#include <string>

#include "Platform/Foundation/PreferencesStore.h"
#include "TrackingIdentifier/PersistsTID.h"

namespace parvane {

// Keeps the tracking values in the application's preferences (current user, any host) under
// "tid_value", "tid_campaign" and "tid_mode", as texts, with "tid_checked" (a Boolean, always true)
// marking that an outcome is stored. Reads first synchronise, so that values another process wrote
// are seen. Safe from any thread; holds no state besides its identifier.
class CFPreferencesTIDPersister final : public PersistsTID {
public:
    explicit CFPreferencesTIDPersister(
        std::string applicationID,
        platform::PreferencesStore& store = platform::PreferencesStore::shared());

    void persist(const TIDData& tidData) override;
    PersistsTIDResult persistedTID() override;

    const std::string& applicationID() const { return applicationID_; }

private:
    std::string applicationID_;
    platform::PreferencesStore& store_;
};

}  // namespace parvane
