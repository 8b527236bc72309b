#pragma once

#include <optional>
#include <string>

#include "Platform/Foundation/URL.h"

namespace velmar {

// One library the application ships with: its name, its web address and its licence text.
struct Library {
    std::string name;
    std::optional<platform::URL> url;
    std::optional<std::string> license;
};

}  // namespace velmar
