#include "Main/ProcessEntry.h"

#include "Main/TargetAssembly.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Platform/UI/Windows/Application.h"

namespace velmar {

std::shared_ptr<AppDelegate> composeProgram(ApplicationAssembly::Settings settings) {
    TargetAssembly::registerDefaults(platform::UserDefaults::standard());
    auto application = platform::ui::Application::shared();
    std::vector<std::shared_ptr<di::Assembly>> targetAssemblies{std::make_shared<TargetAssembly>()};
    auto delegate = std::make_shared<AppDelegate>(std::move(targetAssemblies), std::move(settings));
    application->setDelegate(delegate);
    return delegate;
}

}  // namespace velmar
