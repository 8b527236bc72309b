#include "Application/Testing/WindowTrackingHarness.h"

#include "Application/Testing/WindowTrackingTestAssembly.h"
#include "Platform/Accessibility/Accessibility.h"
#include "Support/DI/Container.h"

namespace velmar::testing {

namespace {

// Replaces the recording defaults with the harness's own instances.
class WindowTrackingHarnessServices final : public di::Assembly {
public:
    WindowTrackingHarnessServices(std::shared_ptr<logging::RecordingLogger> log,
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

}  // namespace

WindowTrackingHarness::WindowTrackingHarness(logging::Level logLevel)
    : log(std::make_shared<logging::RecordingLogger>(logLevel)),
      analytics(std::make_shared<analytics::RecordingAnalyticsEventTracker>()),
      starter(std::make_shared<TestWindowTrackerStarter>()) {
    assembler_ = std::make_unique<di::Assembler>(std::vector<std::shared_ptr<di::Assembly>>{
        std::make_shared<WindowTrackingTestAssembly>(),
        std::make_shared<WindowTrackingHarnessServices>(log, analytics, starter)});
    di::Resolver& r = assembler_->resolver();
    controller = r.resolve<WindowDataStoreController>();
    windowDataStore = r.resolve<WindowDataStore>();
    lastFocusWindowDataStore = r.resolve<LastFocusWindowDataStore>();
    activeApplicationChangeLastFocusController = r.resolve<ActiveApplicationChangeLastFocusController>();
    accessibilityAPIDisabledListener = r.resolve<AccessibilityAPIDisabledListener>();
    windowImageStore = r.resolve<WindowImageStore>();
    starter->onStart = [this] { start(); };
}

WindowTrackingHarness::~WindowTrackingHarness() {
    starter->onStart = nullptr;
}

void WindowTrackingHarness::start() {
    platform::ax::setMessagingTimeout(platform::ax::createSystemWide(), 0.1f);
    controller->start();
    controller->observeSpaceChanges();
    controller->observeTerminations();
    activeApplicationChangeLastFocusController->start();
}

}  // namespace velmar::testing
