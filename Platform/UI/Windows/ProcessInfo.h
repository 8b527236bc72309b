#pragma once

#include <string>
#include <vector>

// This process: its arguments (as the process entry received them) and its identifier.
namespace platform::ui {

class ProcessInfo {
public:
    // The arguments, the program's path first. Empty until the process entry sets them.
    static std::vector<std::string> arguments();
    static void setArguments(std::vector<std::string> arguments);
    static void setArguments(int argc, const char* const* argv);
    // The identifier the desktop knows this process by.
    static int processIdentifier();
};

}  // namespace platform::ui
