#pragma once

#include <memory>
#include <vector>

#include "Application/ApplicationAssembly.h"
#include "Platform/UI/Windows/ApplicationDelegate.h"
#include "Support/DI/Assembler.h"
#include "Support/DI/Assembly.h"

namespace platform::ui {
class StatusItem;
}

namespace velmar {

class StatusMenu;

// The application's delegate and the owner of the root container. The process entry makes one,
// with the executable's own assemblies, and keeps it for the life of the process.
//
// When launching has finished it runs the start-up, in this order: the executable's initiator, the
// first-launch flag, the application-started event, the hotkey framework's listeners, receivers
// and dispatch, then window tracking (permission granted and not the first launch) or the
// onboarding window with its event, then the status item, last the installer's flags
// ("-enableStartAtLogin" turns start at login on; only then "-postInstall" sends the two
// install-choice events). Nothing is done at termination; the composition ends with the delegate.
class AppDelegate final : public platform::ui::ApplicationDelegate {
public:
    AppDelegate(std::vector<std::shared_ptr<di::Assembly>> targetAssemblies,
                ApplicationAssembly::Settings settings);
    ~AppDelegate() override;

    void applicationDidFinishLaunching() override;
    void applicationWillTerminate() override {}

    // The root assembler: the target assemblies, then the application's, the hotkey framework's
    // server and client assemblies and the preferences framework's, built on first use.
    di::Assembler& assembler();

    void setUpStatusItem();
    const std::shared_ptr<StatusMenu>& statusMenu() const { return statusMenu_; }
    const std::shared_ptr<platform::ui::StatusItem>& statusItem() const { return statusItem_; }

    static constexpr const char* enableStartAtLoginArgument = "-enableStartAtLogin";
    static constexpr const char* postInstallArgument = "-postInstall";

private:
    std::shared_ptr<StatusMenu> statusMenu_;
    std::shared_ptr<platform::ui::StatusItem> statusItem_;
    std::shared_ptr<di::Assembly> hotkeyHostAssembly_;
    std::shared_ptr<di::Assembly> hotkeyClientAssembly_;
    std::shared_ptr<di::Assembly> preferencesAssembly_;
    std::shared_ptr<ApplicationAssembly> applicationAssembly_;
    std::vector<std::shared_ptr<di::Assembly>> targetAssemblies_;
    std::unique_ptr<di::Assembler> assembler_;
};

}  // namespace velmar
