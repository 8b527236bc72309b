#include "TrackingIdentifier/QueryTIDGetterAndStorer.h"

#include <string>

#include "Platform/Foundation/SystemLog.h"
#include "TrackingIdentifier/TIDDataFromQueryItems.h"

namespace parvane {

namespace {

void logLookupFailure(const std::shared_ptr<logging::Logger>& logger, const rx::Error& error) {
    const auto message = [&] {
        return "Tracking values not stored because the quarantine lookup failed; it runs again next time. "
               "error=" +
               rx::describe(error);
    };
    if (logger) {
        logger->warning(message, "getAndStoreTID()");
    } else {
        platform::systemLog(platform::SystemLogLevel::warning, message());
    }
}

}  // namespace

QueryTIDGetterAndStorer::QueryTIDGetterAndStorer(
    std::shared_ptr<GetsDownloadQueryItems> getsDownloadQueryItems,
    std::shared_ptr<PersistsTID> persistsTID,
    std::shared_ptr<logging::Logger> logger)
    : getsDownloadQueryItems_(std::move(getsDownloadQueryItems)),
      persistsTID_(std::move(persistsTID)),
      logger_(std::move(logger)) {}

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
    auto logger = logger_;
    return getsDownloadQueryItems_->getDownloadQueryItems()
        .flatMap([](const std::vector<platform::QueryItem>& queryItems) { return tidData(queryItems); })
        .doOnSuccess([persistsTID](const TIDData& data) { persistsTID->persist(data); })
        .doOnError([logger](const rx::Error& error) { logLookupFailure(logger, error); })
        .share();
}

}  // namespace parvane
