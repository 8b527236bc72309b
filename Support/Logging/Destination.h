#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <source_location>
#include <string>
#include <string_view>

#include "Support/Logging/Level.h"
#include "Support/Logging/Logger.h"

namespace logging {

class DestinationLogger;

// One place where lines go (the system log, a file), with a threshold of its own. A destination
// belongs to the DestinationLogger it was added to; when it cannot write, it says so on the
// owner's other destinations rather than losing the fact along with the line.
class Destination {
public:
    virtual ~Destination();

    Destination(const Destination&) = delete;
    Destination& operator=(const Destination&) = delete;

    const std::string& identifier() const { return identifier_; }

    // Lines below the threshold are not written here; Level::none writes nothing. A new
    // destination writes every level. May be changed at any time, from any thread.
    Level threshold() const { return threshold_.load(std::memory_order_relaxed); }
    void setThreshold(Level threshold) { threshold_.store(threshold, std::memory_order_relaxed); }
    bool accepts(Level level) const { return passes(level, threshold()); }

    // Writes a line that passed the threshold. Called from any thread.
    virtual void write(const Record& record) = 0;

protected:
    explicit Destination(std::string identifier);

    // Writes an error line about this destination on every other destination of its owner. A
    // report made while reporting is dropped, so two failing destinations cannot bounce reports
    // between them; a destination that keeps its problems can hold them back while
    // `isReportingProblem()` and report them at its next line.
    void reportProblem(std::string_view function,
                       std::string_view message,
                       std::source_location where = std::source_location::current());
    // True while this thread is writing a problem report.
    static bool isReportingProblem();

private:
    friend class DestinationLogger;
    void setOwner(std::weak_ptr<DestinationLogger> owner);

    std::string identifier_;
    std::atomic<Level> threshold_{Level::verbose};
    mutable std::mutex ownerMutex_;
    std::weak_ptr<DestinationLogger> owner_;
};

}  // namespace logging
