#pragma once

#include <functional>
#include <memory>

#include "Application/Model/Window.h"
#include "Support/Logging/Logger.h"

namespace velmar {

// Keeps two system processes out of the window model, whatever windows they report.
class ApplicationPIDFilter {
public:
    explicit ApplicationPIDFilter(std::shared_ptr<logging::Logger> log) : log_(std::move(log)) {}

    // False for the excluded system processes; true for any other process, one that is not running
    // or has no bundle identifier included.
    bool shouldInclude(Pid pid) const;

private:
    const std::shared_ptr<logging::Logger> log_;
};

// The form in which the tracking controller takes the filter: ApplicationPIDFilter::shouldInclude.
using ApplicationPIDFilterFunction = std::function<bool(Pid)>;

}  // namespace velmar
