#include "Application/Installer/InApplicationsFolderChecker.h"

#include "Application/Installer/MoveToApplicationsFolderIfNecessary.h"
#include "Application/Installer/PathComponents.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/FilePath.h"
#include "Platform/Installation/ApplicationBundle.h"
#include "Platform/Installation/ApplicationFolders.h"

namespace velmar {

bool InApplicationsFolderChecker::isInstalled() {
    auto folders = platform::installation::applicationFolders(platform::installation::Domain::local);
    std::filesystem::path bundlePath = platform::Bundle::main().path();
    log->debug(
        [&] {
            std::string list = "[";
            for (std::size_t i = 0; i < folders.size(); ++i) {
                list += (i ? ", \"" : "\"") + folders[i].string() + "\"";
            }
            return "Checking if application with bundle path: " + bundlePath.string() + " is in any of " +
                   list + "]";
        },
        "isInstalled()");
    // A program that runs from no application folder of its own has nothing to move: it counts as
    // installed, so the end pages offer start at login and never the move.
    if (auto why = whyNotMovable()) {
        log->debug([&] { return "Installed as it is, nothing to move: " + *why; }, "isInstalled()");
        return true;
    }
    for (const auto& folder : folders) {
        if (platform::filePath::isWithinFolder(bundlePath, folder) ||
            platform::installation::isWithinFolderResolved(bundlePath, folder)) {
            return true;
        }
    }
    return hasComponent(bundlePath, "Applications");
}

}  // namespace velmar
