#pragma once

#include <optional>

#include "Support/Dispatch/Clock.h"

namespace velmar {

// A stopwatch started and stopped on one thread: a stop reports the duration once per start.
class MutableBenchmarker {
public:
    struct Result {
        enum class Case { duration, notRunning };

        static Result duration(double seconds) { return {Case::duration, seconds}; }
        static Result notRunning() { return {Case::notRunning, 0}; }

        Case kind = Case::notRunning;
        double seconds = 0;

        bool operator==(const Result&) const = default;
    };

    void start();
    // The seconds since start(), and the stopwatch stops; notRunning when it was not running.
    Result stop();

    // When it was started, on the dispatch layer's clock; absent while it is not running.
    std::optional<dispatch::TimePoint> date;
};

}  // namespace velmar
