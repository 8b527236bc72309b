#include "Application/Testing/WindowTrackingTestAssembly.h"

#include "Application/Model/TabTrackerFactory.h"
#include "Application/Testing/TestWindowTrackerStarter.h"
#include "Application/Util/AccessibilityAPI.h"
#include "Application/Util/AccessibilityAPIDisabledListener.h"
#include "Application/Util/RxNotificationCenter.h"
#include "Application/WindowTrackerAssembly.h"
#include "Frameworks/Analytics/Testing/RecordingAnalyticsEventTracker.h"
#include "Support/DI/Container.h"
#include "Support/DI/Resolver.h"
#include "Support/Logging/Testing/RecordingLogger.h"

namespace velmar::testing {

using di::Resolver;
using di::Scope;

void WindowTrackingTestAssembly::assemble(di::Container& container) {
    // What the root container supplies.
    container
        .registerService<logging::Logger>(
            [](Resolver&) { return std::make_shared<logging::RecordingLogger>(); })
        .inObjectScope(Scope::container);
    container
        .registerService<analytics::AnalyticsEventTracker>(
            [](Resolver&) { return std::make_shared<analytics::RecordingAnalyticsEventTracker>(); })
        .inObjectScope(Scope::container);
    // This default starter has no onStart, so it only counts its starts; tracking begins when a
    // test supplies a hook or starts it directly.
    container
        .registerService<WindowTrackerStarter>(
            [](Resolver&) { return std::make_shared<TestWindowTrackerStarter>(); })
        .inObjectScope(Scope::container);
    // The logger is looked up when this factory runs, so one that a test registers later also
    // reaches the accessibility interface.
    container.registerService<AccessibilityAPI>([](Resolver& r) {
        return std::make_shared<AccessibilityAPI>(r.resolve<AccessibilityAPIDisabledListener>(),
                                                  r.resolve<logging::Logger>());
    });
    container.registerService<RxNotificationCenter>(
        [](Resolver&) { return std::make_shared<RxNotificationCenter>(); });

    // Window tracking exactly as the window-tracker container has it; windows carry no tabs here,
    // so the tab tracker factory is made without the tab discovery it would be built from.
    WindowTrackerAssembly::registerWindowTracking(container);
    container.registerService<TabTrackerFactory>(
        [](Resolver&) { return std::make_shared<TabTrackerFactory>(); });
}

// The subscription goes into the member bag because a local one would end it on return, and images
// of removed windows would then stay in the store.
void WindowTrackingTestAssembly::loaded(di::Resolver& resolver) {
    WindowTrackerAssembly::dropImagesOfRemovedWindows(resolver, disposeBag_);
}

}  // namespace velmar::testing
