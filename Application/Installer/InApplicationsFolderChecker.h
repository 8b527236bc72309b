#pragma once

#include <memory>

#include "Application/Installer/ChecksIfApplicationInstalled.h"
#include "Support/Logging/Logger.h"

namespace velmar {

// Installed when the program runs from no application folder of its own (nothing to move), when the
// main bundle lies in the local Applications folder (by whole path components, as written or with
// links resolved), or when any component of its path is "Applications". Nesting in another bundle
// is not looked at.
struct InApplicationsFolderChecker final : public ChecksIfApplicationInstalled {
    explicit InApplicationsFolderChecker(std::shared_ptr<logging::Logger> log) : log(std::move(log)) {}

    bool isInstalled() override;

    std::shared_ptr<logging::Logger> log;
};

}  // namespace velmar
