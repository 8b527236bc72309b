#pragma once

#include <memory>

#include "Application/Testing/TestWindowTrackerStarter.h"
#include "Frameworks/Analytics/Testing/RecordingAnalyticsEventTracker.h"
#include "Support/DI/Assembly.h"
#include "Support/DI/Container.h"
#include "Support/Logging/Testing/RecordingLogger.h"

namespace velmar::testing {

// A harness's own logger, analytics tracker and window-tracker starter, registered last so that
// they replace the recording defaults of the test assemblies and the test reads what it was given.
class HarnessServicesAssembly final : public di::Assembly {
public:
    HarnessServicesAssembly(std::shared_ptr<logging::RecordingLogger> log,
                            std::shared_ptr<analytics::RecordingAnalyticsEventTracker> analytics,
                            std::shared_ptr<TestWindowTrackerStarter> starter)
        : log_(std::move(log)), analytics_(std::move(analytics)), starter_(std::move(starter)) {}

    void assemble(di::Container& container) override {
        container.registerService<logging::Logger>([log = log_](di::Resolver&) { return log; });
        container.registerService<analytics::AnalyticsEventTracker>(
            [analytics = analytics_](di::Resolver&) { return analytics; });
        container.registerService<WindowTrackerStarter>(
            [starter = starter_](di::Resolver&) { return starter; });
    }

private:
    std::shared_ptr<logging::RecordingLogger> log_;
    std::shared_ptr<analytics::RecordingAnalyticsEventTracker> analytics_;
    std::shared_ptr<TestWindowTrackerStarter> starter_;
};

}  // namespace velmar::testing
