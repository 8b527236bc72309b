/*
 * Starts the service with the stored channel and logger, then logs that it did so.
 */
#include "Frameworks/Lorvex/LorvexInitiator.h"

namespace lorvex {

LorvexInitiator::LorvexInitiator(std::string distribution,
                                 std::shared_ptr<logging::Logger> log,
                                 GetsLorvexTrackingValues getsTID,
                                 LorvexService& service)
    : distribution_(std::move(distribution)),
      log_(std::move(log)),
      getsTID_(std::move(getsTID)),
      service_(service) {}

void LorvexInitiator::initialize() {
    // Passes copies, because the channel and the logger are both needed again for the debug line
    // below.
    service_.start(distribution_, log_);
    if (log_) {
        log_->debug([&] { return "Started Lorvex. distribution=" + distribution_; }, "initialize()");
    }
}

}  // namespace lorvex
