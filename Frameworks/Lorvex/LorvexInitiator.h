/*
 * Holds the channel and logger from construction until initialize() passes them to the service.
 */
#pragma once

#include <memory>
#include <string>

#include "Frameworks/Lorvex/LorvexService.h"
#include "Frameworks/Lorvex/LorvexTrackingValues.h"
#include "Support/Logging/Logger.h"

namespace lorvex {

// Starts the Lorvex service for the distribution channel, with the program's logger.
class LorvexInitiator {
public:
    LorvexInitiator(std::string distribution,
                    std::shared_ptr<logging::Logger> log,
                    GetsLorvexTrackingValues getsTID,
                    LorvexService& service = LorvexService::shared());

    // After the first call, another one leaves the service's channel and logger as they were.
    void initialize();

    const std::string& distribution() const { return distribution_; }

private:
    std::string distribution_;
    // May be null, in which case starting is not logged.
    std::shared_ptr<logging::Logger> log_;
    GetsLorvexTrackingValues getsTID_;
    // Not owned; it must outlive this object.
    LorvexService& service_;
};

}  // namespace lorvex
