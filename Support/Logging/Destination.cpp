/*
 * Sends a destination's report of its own trouble to the other destinations of its owner, with a
 * flag per thread that drops any report made while one is being written.
 */
#include "Support/Logging/Destination.h"

#include <utility>

#include "Support/Logging/DestinationLogger.h"

namespace logging {

namespace {

thread_local bool reporting = false;

}  // namespace

Destination::Destination(std::string identifier) : identifier_(std::move(identifier)) {}

Destination::~Destination() = default;

void Destination::setOwner(std::weak_ptr<DestinationLogger> owner) {
    std::lock_guard lock(ownerMutex_);
    owner_ = std::move(owner);
}

bool Destination::isReportingProblem() {
    return reporting;
}

void Destination::reportProblem(std::string_view function,
                                std::string_view message,
                                std::source_location where) {
    if (reporting) {
        return;
    }
    std::shared_ptr<DestinationLogger> owner;
    {
        std::lock_guard lock(ownerMutex_);
        // Keeps the logger alive through the write below, which runs without the lock.
        owner = owner_.lock();
    }
    if (!owner) {
        return;
    }
    reporting = true;
    // Clears the flag even if the write throws; left set, it would silence this thread's later
    // reports.
    struct Reset {
        ~Reset() { reporting = false; }
    } reset;
    owner->writeExcept(this, Record{Level::error, function, message, where.file_name(), where.line()});
}

}  // namespace logging
