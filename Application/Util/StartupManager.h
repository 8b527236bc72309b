#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Foundation/URL.h"
#include "Platform/LoginItems/LoginItems.h"
#include "Support/Logging/Logger.h"

namespace velmar {

// Starts the application at login through the session's autostart entry "<identifier>.desktop",
// which runs `applicationURL` (the program file of this copy) on the X11 desktop. Every operation
// reads the entry afresh. Start at login is on when that entry exists, runs this very program
// (compared with links resolved) and is not disabled (Hidden); an entry for another copy of the
// application or one the user wrote for something else is not this application's: it is not shown
// as on and turning start at login off leaves it alone.
//
// A change that cannot be made (the folder cannot be written, a program path that a desktop entry
// cannot hold) is logged at error level and reported by the result, so a caller never shows start
// at login as on when it is not.
class StartupManager {
public:
    using LoginItem = platform::loginitems::LoginItem;

    static constexpr const char* defaultIdentifier = "com.hestovar.Velmar";
    static constexpr const char* applicationName = "Velmar";
    // At login the program runs on the user's X11 session.
    static constexpr const char* loginArgument = "--platform=x11";

    // `applicationURL` nothing: the program is not known, and start at login cannot be turned on.
    StartupManager(std::optional<platform::URL> applicationURL,
                   std::shared_ptr<logging::Logger> log,
                   std::string identifier = defaultIdentifier);
    virtual ~StartupManager() = default;

    // The file URL of the program this process runs; nothing when the system does not say.
    static std::optional<platform::URL> runningApplicationURL();

    // True when the autostart entry now starts this application exactly when `enabled`.
    virtual bool setStartAtLogin(bool enabled);

    // The autostart entry under this application's identifier, when there is one (empty when there
    // is none or it cannot be read).
    std::vector<LoginItem> loginItemsSnapshot() const;
    // This application's enabled entry among `items`.
    std::optional<LoginItem> loginItem(const std::vector<LoginItem>& items) const;
    // Writes this application's entry (autostart entries have no order). False when that could not
    // be done.
    bool insertLoginItem() const;
    // Removes the entry, as the preferences and the onboarding do when the user turns start at login
    // off, once it is read again and still this application's. False when that could not be done.
    bool removeLoginItem(const LoginItem& item) const;
    // Whether start at login is on now.
    bool isStartAtLoginEnabled() const { return loginItem(loginItemsSnapshot()).has_value(); }

    const std::optional<platform::URL> applicationURL;
    const std::string identifier;

private:
    // Whether the entry may be overwritten to start this program: none is there, or it starts a
    // program of this application's file name (another copy, or this one disabled).
    bool mayReplace(const platform::loginitems::ReadResult& read) const;
    std::string describedProgram() const;

    std::optional<std::filesystem::path> program_;
    std::shared_ptr<logging::Logger> log_;
};

}  // namespace velmar
