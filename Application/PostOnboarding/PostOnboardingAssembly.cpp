#include "Application/PostOnboarding/PostOnboardingAssembly.h"

#include "Application/Installer/InApplicationsFolderChecker.h"
#include "Application/Installer/MoveToApplicationsFolder.h"
#include "Support/DI/Container.h"

namespace velmar {

void PostOnboardingAssembly::assemble(di::Container& container) {
    container.autoregister<ChecksIfApplicationInstalled, InApplicationsFolderChecker, logging::Logger>();
    container.autoregister<InstallsApplication, MoveToApplicationsFolder>();
}

}  // namespace velmar
