#pragma once

#include <memory>

#include "Application/Model/GetsMetadataItems.h"
#include "Support/Logging/Logger.h"
#include "Support/Rx/Scheduler.h"

namespace velmar {

// Carries its logger and scheduler; no behaviour (nothing lists installed applications).
class ApplicationMetadataItemGetter final : public GetsMetadataItems {
public:
    ApplicationMetadataItemGetter(std::shared_ptr<logging::Logger> log, rx::SchedulerRef scheduler)
        : log(std::move(log)), scheduler(std::move(scheduler)) {}

    const std::shared_ptr<logging::Logger> log;
    const rx::SchedulerRef scheduler;
};

}  // namespace velmar
