#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Application/Model/Process.h"

namespace velmar {

// Makes a Process field by field. build() yields nothing while the process identifier, the name,
// the windows or hasHadWindow is missing.
class ProcessBuilder {
public:
    std::optional<Pid> pid;
    std::optional<std::string> name;
    std::optional<platform::Bitmap> icon;
    std::optional<WindowList> windows;
    std::optional<std::string> executableURL;
    std::optional<std::string> bundleURL;
    std::optional<bool> hasHadWindow;

    std::optional<Process> build() const&;
    // The same, moving the fields out of the builder.
    std::optional<Process> build() &&;
};

// The same process with another window list. hasHadWindow stays true once set, and becomes true
// when the new list is not empty.
Process copy(const Process& process, WindowList windows);

}  // namespace velmar
