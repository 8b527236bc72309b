/*
 * Hands each record to a list of destinations that is never changed in place. Adding one copies
 * the list, appends and swaps the pointer under the mutex; a writer takes the pointer under that
 * mutex and iterates without it. So a line finishes on the list it started with.
 */
#include "Support/Logging/DestinationLogger.h"

#include <utility>

namespace logging {

std::shared_ptr<DestinationLogger> DestinationLogger::make(std::string identifier) {
    return std::shared_ptr<DestinationLogger>(new DestinationLogger(std::move(identifier)));
}

DestinationLogger::DestinationLogger(std::string identifier)
    : identifier_(std::move(identifier)), destinations_(std::make_shared<const Destinations>()) {}

void DestinationLogger::addDestination(std::shared_ptr<Destination> destination) {
    if (!destination) {
        return;
    }
    // Weak, because the logger owns the destination and a strong reference back would keep both
    // alive. Set before the list is published, so the first line can already be reported on.
    destination->setOwner(weak_from_this());
    std::lock_guard lock(mutex_);
    auto next = std::make_shared<Destinations>(*destinations_);
    next->push_back(std::move(destination));
    destinations_ = std::move(next);
}

std::vector<std::shared_ptr<Destination>> DestinationLogger::destinations() const {
    return *snapshot();
}

std::shared_ptr<const DestinationLogger::Destinations> DestinationLogger::snapshot() const {
    std::lock_guard lock(mutex_);
    return destinations_;
}

bool DestinationLogger::isEnabled(Level level) const {
    const auto destinations = snapshot();
    for (const auto& destination : *destinations) {
        if (destination->accepts(level)) {
            return true;
        }
    }
    return false;
}

void DestinationLogger::write(const Record& record) {
    writeExcept(nullptr, record);
}

void DestinationLogger::writeExcept(const Destination* except, const Record& record) {
    const auto destinations = snapshot();
    for (const auto& destination : *destinations) {
        // A null `except` leaves nobody out, since the list never holds a null.
        if (destination.get() == except || !destination->accepts(record.level)) {
            continue;
        }
        // A destination that throws must not keep the line from the others, nor reach the caller:
        // logging never fails the operation that logs.
        try {
            destination->write(record);
        } catch (...) {
        }
    }
}

}  // namespace logging
