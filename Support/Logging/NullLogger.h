#pragma once

#include "Support/Logging/Logger.h"

namespace logging {

// A logger that writes nothing and builds no message: for code whose lines nobody reads.
class NullLogger final : public Logger {
public:
    bool isEnabled(Level) const override { return false; }
    void write(const Record&) override {}
};

}  // namespace logging
