/*
 * Registers the objects behind the onboarding window in the container handed to it. The
 * registrations are recipes that run on resolving, so one may name a type that is registered
 * further down. Resolving the window controller pulls in the view controller, the page factories
 * and the listeners behind them. Objects that several of these must share are given container
 * scope, which keeps one instance per container.
 */
#include "Application/Onboarding/OnboardingAssembly.h"

#include "Application/Onboarding/OnboardingWindowController.h"
#include "Application/Onboarding/TerminateOnboardingCancelledListener.h"
#include "Application/Util/AXPermissionChecker.h"
#include "Support/DI/Container.h"
#include "Support/Dispatch/Queue.h"
#include "Support/Rx/ConcurrentDispatchQueueScheduler.h"

namespace velmar {

using di::Resolver;
using di::Scope;

void OnboardingAssembly::assemble(di::Container& container) {
    // One shared instance matters here: the permission page's factory receives this listener, and
    // OnboardingViewController later writes its page controller and progress header into it. With
    // separate instances the factory would hold a listener without them.
    container
        .autoregister<PermissionPageCompletedListener, PermissionPageCompletedListener,
                      WindowTrackerStarter>()
        .inObjectScope(Scope::container);
    container.registerService<PermissionGrantedViewControllerFactory>([](Resolver& r) {
        return std::make_shared<PermissionGrantedViewControllerFactory>(r.resolve<OnboardingResultListener>(),
                                                                        r.resolve<OnboardingWindowMover>());
    });
    container.registerService<PermissionViewControllerFactory>([](Resolver& r) {
        return std::make_shared<PermissionViewControllerFactory>(
            r.resolve<TimedPermissionChecker>(), r.resolve<AccessibilitySettingsOpener>(),
            r.resolve<PermissionPageCompletedListener>(), r.resolve<OnboardingWindowMover>());
    });
    container.autoregister<ProgressViewController>();
    container.registerService<OnboardingViewController>([](Resolver& r) {
        return std::make_shared<OnboardingViewController>(r.resolve<ProgressViewController>(),
                                                          r.resolve<PermissionViewControllerFactory>(),
                                                          r.resolve<PermissionGrantedViewControllerFactory>(),
                                                          r.resolve<PermissionPageCompletedListener>());
    });
    container.registerService<OnboardingWindowController>([](Resolver& r) {
        return OnboardingWindowController::make(
            r.resolve<OnboardingViewController>(), r.resolve<OnboardingWindowDelegate>(),
            r.resolve<OnboardingWindowMover>(), r.resolve<TrackerStartingOnboardingResultListener>());
    });
    // Shared by both page factories and the window controller, which therefore act on one mover.
    container.autoregister<OnboardingWindowMover>().inObjectScope(Scope::container);
    container
        .autoregister<TrackerStartingOnboardingResultListener, TrackerStartingOnboardingResultListener,
                      OnboardingCancelledListener, WindowTrackerStarter, analytics::AnalyticsEventTracker>()
        .inObjectScope(Scope::container);
    // The interface resolves to the registered concrete listener, so the permission-granted page
    // and the window controller deal with the same object rather than one listener each.
    container
        .registerService<OnboardingResultListener>(
            [](Resolver& r) { return r.resolve<TrackerStartingOnboardingResultListener>(); })
        .inObjectScope(Scope::container);
    container.autoregister<OnboardingCancelledListener, TerminateOnboardingCancelledListener>().inObjectScope(
        Scope::container);
    container.autoregister<OnboardingWindowDelegate>().inObjectScope(Scope::container);
    container.autoregister<PermissionChecker, AXPermissionChecker>();
    // The scheduler is registered under a name, and the permission poll must resolve it with that
    // same name; an unnamed request for rx::Scheduler is a different key.
    container
        .registerService<rx::Scheduler>(
            [](Resolver&) {
                return rx::ConcurrentDispatchQueueScheduler::make(dispatch::Queue::concurrent(
                    timedPermissionCheckerSchedulerName, dispatch::QoS::background));
            },
            timedPermissionCheckerSchedulerName)
        .inObjectScope(Scope::container);
    container
        .registerService<TimedPermissionChecker>([](Resolver& r) {
            return std::make_shared<TimedPermissionChecker>(
                permissionCheckInterval, r.resolve<rx::Scheduler>(timedPermissionCheckerSchedulerName),
                r.resolve<PermissionChecker>());
        })
        .inObjectScope(Scope::container);
}

}  // namespace velmar
