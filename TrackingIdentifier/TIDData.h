#pragma once

#include <optional>
#include <string>

namespace parvane {

// With which tracking identifier, campaign and mode the application was downloaded. Each value
// comes from the download's URL and is untrusted text: it is stored and sent as text only.
struct TIDData {
    std::optional<std::string> tid;
    std::optional<std::string> campaign;
    std::optional<std::string> mode;

    bool operator==(const TIDData&) const = default;
};

}  // namespace parvane
