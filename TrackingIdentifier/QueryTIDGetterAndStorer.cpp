#include "TrackingIdentifier/QueryTIDGetterAndStorer.h"

#include <sqlite3.h>

#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "Platform/Foundation/SystemLog.h"
#include "TrackingIdentifier/QuarantineQueryItemsGetterError.h"
#include "TrackingIdentifier/TIDDataFromQueryItems.h"

namespace parvane {

// Without a quarantine database (the normal case on a desktop that keeps none) every lookup fails
// alike, and every analytics event asks for the values: a failure is said once, and again only when
// it changes, so the log shows what happened without a line per event. A missing database is said
// at debug, as the normal case it is; one that is there but cannot be opened at info.
class QueryTIDGetterAndStorer::FailureLog {
public:
    explicit FailureLog(std::shared_ptr<logging::Logger> logger) : logger_(std::move(logger)) {}

    void failed(const rx::Error& error) {
        const std::string description = rx::describe(error);
        const auto lookupError = rx::errorCase<QuarantineQueryItemsGetterError>(error);
        const bool noDatabase = lookupError && lookupError->databaseMissing();
        const bool cannotOpen = lookupError && lookupError->code() == SQLITE_CANTOPEN;
        {
            // A database that appears but cannot be opened is news, though its code is the same.
            std::lock_guard lock(mutex_);
            const auto said = std::pair(description, noDatabase);
            if (lastSaid_ == said) {
                return;
            }
            lastSaid_ = said;
        }
        const auto message = [&] {
            return "Tracking values not stored because the quarantine lookup failed; it runs again next "
                   "time. "
                   "error=" +
                   description;
        };
        const auto level = noDatabase   ? logging::Level::debug
                           : cannotOpen ? logging::Level::info
                                        : logging::Level::warning;
        if (logger_) {
            logger_->log(level, message, "getAndStoreTID()");
        } else {
            platform::systemLog(noDatabase   ? platform::SystemLogLevel::debug
                                : cannotOpen ? platform::SystemLogLevel::info
                                             : platform::SystemLogLevel::warning,
                                message());
        }
    }

    // After an answer, the next failure is news again.
    void answered() {
        std::lock_guard lock(mutex_);
        lastSaid_.reset();
    }

private:
    std::shared_ptr<logging::Logger> logger_;
    std::mutex mutex_;
    std::optional<std::pair<std::string, bool>> lastSaid_;  // and whether the database was missing
};

QueryTIDGetterAndStorer::QueryTIDGetterAndStorer(
    std::shared_ptr<GetsDownloadQueryItems> getsDownloadQueryItems,
    std::shared_ptr<PersistsTID> persistsTID,
    std::shared_ptr<logging::Logger> logger)
    : getsDownloadQueryItems_(std::move(getsDownloadQueryItems)),
      persistsTID_(std::move(persistsTID)),
      failureLog_(std::make_shared<FailureLog>(std::move(logger))) {}

rx::Single<TIDData> QueryTIDGetterAndStorer::getAndStoreTID() {
    std::lock_guard lock(mutex_);
    if (!getAndStoreTIDFromQueryItems_) {
        getAndStoreTIDFromQueryItems_ = makeGetAndStoreTIDFromQueryItems();
    }
    return *getAndStoreTIDFromQueryItems_;
}

rx::Single<TIDData> QueryTIDGetterAndStorer::makeGetAndStoreTIDFromQueryItems() const {
    // Read now, once: values stored later in this process do not switch this chain over.
    const auto persisted = persistsTID_->persistedTID();
    if (persisted.data()) {
        return rx::Single<TIDData>::just(*persisted.data());
    }
    // The chain owns the persister and the lookup, and neither refers back to it.
    auto persistsTID = persistsTID_;
    auto failureLog = failureLog_;
    return getsDownloadQueryItems_->getDownloadQueryItems()
        .flatMap([](const std::vector<platform::QueryItem>& queryItems) { return tidData(queryItems); })
        .doOnSuccess([persistsTID, failureLog](const TIDData& data) {
            persistsTID->persist(data);
            failureLog->answered();
        })
        .doOnError([failureLog](const rx::Error& error) { failureLog->failed(error); })
        .share();
}

}  // namespace parvane
