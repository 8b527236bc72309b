#pragma once

#include <memory>
#include <string>

#include "Application/Util/MakeLogger.h"
#include "Support/DI/Assembly.h"

namespace velmar {

class HotkeyConfigurator;

// The root assembly: the services shared by the whole program, registered in the root container
// right after the executable's own assemblies: the logger, the accessibility gateway, the hotkey
// texts, recorder and configuration, the openers of the auxiliary windows, the window-tracker
// starter, the first-launch flag, start at login, the status menu, the quit dialog, the
// tracking-id getter and the appearance settings with the match-highlight attributes.
//
// A few root services depend on what only the window-tracker container registers (the gateway on
// the permission listener, the hotkey configuration and the cycle factories on the switcher's
// action factories): they resolve only through that container or below it.
class ApplicationAssembly final : public di::Assembly {
public:
    struct Settings {
        // Where the log file is: the program names a file of the user's own (a shared folder such
        // as /tmp could hold one of another user's), tests one in their temporary folder.
        std::string logFilePath;
        // Handed to the tracking-id library, which does not use it.
        std::string makerDomain = "hestovar.com";
        std::string applicationIdentifier = "com.hestovar.Velmar";
    };

    ApplicationAssembly() = default;
    explicit ApplicationAssembly(Settings settings) : settings_(std::move(settings)) {}

    void assemble(di::Container& container) override;

    // The hotkey configurator with what the switcher's hotkeys need, resolved through `resolver`;
    // the root registration adds the one-shortcut recorder's action factory.
    static std::shared_ptr<HotkeyConfigurator> makeSwitcherHotkeyConfigurator(di::Resolver& resolver);

private:
    Settings settings_;
};

}  // namespace velmar
