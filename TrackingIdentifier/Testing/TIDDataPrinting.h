#pragma once

#include <optional>
#include <ostream>
#include <string>

#include "TrackingIdentifier/TIDData.h"

// Readable test failures: "TIDData(tid: "T1", campaign: nil, mode: "M1")".
namespace parvane {

inline void PrintTo(const TIDData& data, std::ostream* out) {
    const auto field = [](const std::optional<std::string>& value) {
        return value ? "\"" + *value + "\"" : "nil";
    };
    *out << "TIDData(tid: " << field(data.tid) << ", campaign: " << field(data.campaign)
         << ", mode: " << field(data.mode) << ")";
}

}  // namespace parvane
