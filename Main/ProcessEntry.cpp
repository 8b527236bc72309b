#include "Main/ProcessEntry.h"

#include "Main/TargetAssembly.h"
#include "Platform/Foundation/PreferencesStore.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Platform/UI/Windows/Application.h"
#include "Support/Dispatch/Queue.h"
#include "Support/Logging/Logger.h"

namespace velmar {

std::shared_ptr<AppDelegate> composeProgram(ApplicationAssembly::Settings settings) {
    TargetAssembly::registerDefaults(platform::UserDefaults::standard());
    auto application = platform::ui::Application::shared();
    std::vector<std::shared_ptr<di::Assembly>> targetAssemblies{std::make_shared<TargetAssembly>()};
    auto delegate = std::make_shared<AppDelegate>(std::move(targetAssemblies), std::move(settings));
    application->setDelegate(delegate);
    // Settings that cannot be saved are said in the program's own log too, once per kind of
    // failure; the store may meet one on any thread, the log is written from the main one.
    std::weak_ptr<AppDelegate> weakDelegate = delegate;
    platform::PreferencesStore::shared().setWriteFailureHandler(
        [weakDelegate](const platform::PreferencesWriteFailure& failure) {
            dispatch::Queue::main()->async([weakDelegate, failure] {
                if (auto owner = weakDelegate.lock()) {
                    owner->assembler().resolver().resolve<logging::Logger>()->error(
                        "Settings could not be saved (" + failure.kind + "): " + failure.message,
                        "composeProgram");
                }
            });
        });
    return delegate;
}

}  // namespace velmar
