#pragma once

#include <memory>
#include <mutex>
#include <optional>

#include "Support/Logging/Logger.h"
#include "TrackingIdentifier/GetsAndStoresTID.h"
#include "TrackingIdentifier/GetsDownloadQueryItems.h"
#include "TrackingIdentifier/PersistsTID.h"

namespace parvane {

// Serves the stored tracking values, or, while none are stored, looks them up and stores them.
//
// The first `getAndStoreTID()` reads the preferences and builds the single for the rest of this
// object's life: the stored values when an outcome is stored, else the lookup. A lookup that gets an
// answer from the database stores it (values or none) before delivering it. A lookup that fails
// stores nothing: the failure is delivered, and the next run (the next subscription, or the next
// launch) looks up again, so a database that could not be read is never taken for a download
// without tracking values. A failure is logged once, and again only when it changes or after an
// answer: every analytics event asks, and where there is no quarantine database (logged at debug,
// as the normal case it is there; one that cannot be opened at info, other failures at warning)
// each would otherwise add a line. Subscriptions
// made while a run is in progress join it.
class QueryTIDGetterAndStorer final : public GetsAndStoresTID {
public:
    // Without a logger, failures go to the system log.
    QueryTIDGetterAndStorer(std::shared_ptr<GetsDownloadQueryItems> getsDownloadQueryItems,
                            std::shared_ptr<PersistsTID> persistsTID,
                            std::shared_ptr<logging::Logger> logger = nullptr);

    // The same single on every call; safe from any thread.
    rx::Single<TIDData> getAndStoreTID() override;

private:
    class FailureLog;

    rx::Single<TIDData> makeGetAndStoreTIDFromQueryItems() const;

    std::shared_ptr<GetsDownloadQueryItems> getsDownloadQueryItems_;
    std::shared_ptr<PersistsTID> persistsTID_;
    std::shared_ptr<FailureLog> failureLog_;
    std::mutex mutex_;  // guards the first build of the single
    std::optional<rx::Single<TIDData>> getAndStoreTIDFromQueryItems_;
};

}  // namespace parvane
