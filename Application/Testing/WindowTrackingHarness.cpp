/*
 * Composes window tracking from two assemblies and keeps the resolved services as members for a
 * test to drive and inspect. The starter's hook leads back to start(), so a restart asked for
 * through the starter takes the same path as a test's own call. Destruction removes that hook
 * before it tears the container down.
 */
#include "Application/Testing/WindowTrackingHarness.h"

#include "Application/Testing/HarnessServicesAssembly.h"
#include "Application/Testing/WindowTrackingTestAssembly.h"
#include "Platform/Accessibility/Accessibility.h"
#include "Support/DI/Container.h"

namespace velmar::testing {

WindowTrackingHarness::WindowTrackingHarness(logging::Level logLevel)
    : log(std::make_shared<logging::RecordingLogger>(logLevel)),
      analytics(std::make_shared<analytics::RecordingAnalyticsEventTracker>()),
      starter(std::make_shared<TestWindowTrackerStarter>()) {
    // The order matters: the harness services come second so that their logger, tracker and
    // starter replace the defaults of the first assembly.
    assembler_ = std::make_unique<di::Assembler>(std::vector<std::shared_ptr<di::Assembly>>{
        std::make_shared<WindowTrackingTestAssembly>(),
        std::make_shared<HarnessServicesAssembly>(log, analytics, starter)});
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
    // The hook holds a raw pointer to this harness, while the starter is shared and may outlive
    // it.
    starter->onStart = nullptr;
    assembler_->container()->tearDown();
}

void WindowTrackingHarness::start() {
    platform::ax::setMessagingTimeout(platform::ax::createSystemWide(), 0.1f);
    controller->start();
    controller->observeSpaceChanges();
    controller->observeTerminations();
    controller->observeIconChanges();
    activeApplicationChangeLastFocusController->start();
}

}  // namespace velmar::testing
