#pragma once

#include <functional>
#include <optional>
#include <string>

namespace lorvex {

// The download's tracking values that Lorvex adds to what it keeps. The service asks for them per
// event; the program answers from its own tracking-id library. Nothing (or nothing in a field)
// leaves the attribute out.
struct LorvexTrackingValues {
    std::optional<std::string> tid;
    std::optional<std::string> campaign;
};

using GetsLorvexTrackingValues = std::function<std::optional<LorvexTrackingValues>()>;

}  // namespace lorvex
