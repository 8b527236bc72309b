#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Application/Model/Window.h"
#include "Application/Model/WindowList.h"
#include "Platform/Graphics/Bitmap.h"

namespace velmar {

// One tracked application with the windows the window store holds for it. A value; a changed
// process is a new record made by copy(process, windows). Copies share the window list (see
// WindowList), so a copy costs the name and the two locations, never the windows.
struct Process {
    Pid pid = 0;
    // The running application's localized name; the empty text when it has none.
    std::string name;
    std::optional<platform::Bitmap> icon;
    // In the order in which the store added them.
    WindowList windows;
    // File URL texts ("file:///Applications/Safari.app/").
    std::optional<std::string> executableURL;
    std::optional<std::string> bundleURL;
    // True once any copy of this record was made with a window; never set back.
    bool hasHadWindow = false;

    // The running application with this identifier as a record without windows; nothing when no
    // running application has it (it quit, or it is not an application).
    static std::optional<Process> init(Pid pid);
};

// A readable dump of every field, for log lines.
std::string describe(const Process& process);

// An application record shared, never changed, by every holder: the window store keeps one per
// change of its window list, and the most-recently-used order and the switcher's items keep the one
// that came with each window.
using ProcessRef = std::shared_ptr<const Process>;

}  // namespace velmar
