#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "Platform/Foundation/URL.h"
#include "Platform/LoginItems/LoginItems.h"
#include "Support/Logging/Logger.h"

namespace velmar {

// Starts the application at login by keeping one entry for its bundle in the user's login items.
// Every operation reads the list afresh. An entry belongs to this application when it resolves to
// exactly `applicationURL`; an entry for another copy, or one whose target is gone, is left alone.
//
// A change that cannot be made (the list cannot be opened or written) is logged at error level and
// reported by the result, so a caller never shows start at login as on when it is not.
class StartupManager {
public:
    using LoginItem = platform::loginitems::LoginItem;

    StartupManager(platform::URL applicationURL, std::shared_ptr<logging::Logger> log)
        : applicationURL(std::move(applicationURL)), log_(std::move(log)) {}
    virtual ~StartupManager() = default;

    // True when the login items now hold an entry for this application exactly when `enabled`.
    virtual bool setStartAtLogin(bool enabled);

    // The current login items in list order; empty when they cannot be read.
    std::vector<LoginItem> loginItemsSnapshot() const;
    // This application's entry among `items`.
    std::optional<LoginItem> loginItem(const std::vector<LoginItem>& items) const;
    // Inserts this application after `after`, or first. False when that could not be done.
    bool insertLoginItem(const std::optional<LoginItem>& after) const;
    // Removes an entry from a newly made list, as the preferences and the onboarding do when the
    // user turns start at login off. False when that could not be done.
    bool removeLoginItem(const LoginItem& item) const;
    // Whether start at login is on now.
    bool isStartAtLoginEnabled() const { return loginItem(loginItemsSnapshot()).has_value(); }

    const platform::URL applicationURL;

private:
    std::shared_ptr<logging::Logger> log_;
};

}  // namespace velmar
