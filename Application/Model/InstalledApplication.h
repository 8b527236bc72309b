#pragma once

#include <optional>
#include <string>

namespace velmar {

// One application installed on the machine, launched when chosen in the switcher.
struct InstalledApplication {
    // File URL texts.
    std::string url;
    std::string name;
    std::optional<std::string> iconFile = std::nullopt;
    std::optional<std::string> iconFileURL = std::nullopt;
};

}  // namespace velmar
