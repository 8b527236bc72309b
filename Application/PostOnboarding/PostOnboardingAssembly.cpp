/*
 * Registers how the post-onboarding window is built. Resolving the window controller resolves its
 * view controller, which in turn resolves the model with its five services. Two of those services
 * are bound here to their concrete classes.
 */
#include "Application/PostOnboarding/PostOnboardingAssembly.h"

#include "Application/Installer/InApplicationsFolderChecker.h"
#include "Application/Installer/MoveToApplicationsFolder.h"
#include "Application/PostOnboarding/PostOnboardingWindowController.h"
#include "Support/DI/Container.h"

namespace velmar {

using di::Resolver;

void PostOnboardingAssembly::assemble(di::Container& container) {
    container.registerService<PostOnboardingWindowController>([](Resolver& r) {
        return std::make_shared<PostOnboardingWindowController>(r.resolve<PostOnboardingViewController>());
    });
    container.registerService<PostOnboardingViewController>([](Resolver& r) {
        return std::make_shared<PostOnboardingViewController>(r.resolve<PostOnboardingViewModel>());
    });
    // The first type is the service, the second the class made for it; the rest are the
    // constructor's arguments and must follow the order of its parameters.
    container.autoregister<PostOnboardingViewModel, PostOnboardingViewModel, logging::Logger,
                           ChecksIfApplicationInstalled, InstallsApplication, StartupManager,
                           analytics::AnalyticsEventTracker>();
    container.autoregister<ChecksIfApplicationInstalled, InApplicationsFolderChecker, logging::Logger>();
    container.autoregister<InstallsApplication, MoveToApplicationsFolder>();
}

}  // namespace velmar
