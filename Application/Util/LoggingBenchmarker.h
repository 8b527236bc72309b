#pragma once

#include <memory>
#include <string>
#include <utility>

#include "Support/Dispatch/Clock.h"
#include "Support/Logging/Logger.h"

namespace velmar {

// Times the steps of one operation in the log: each recorded step writes a debug line with the
// step's text, a blank and the seconds since the benchmark started, attributed to "record".
struct LoggingBenchmarker {
    // One timeline: every line gives the time since the same start.
    struct Benchmark {
        std::shared_ptr<logging::Logger> log;
        // When the benchmark started, on the dispatch layer's clock (exact differences, virtual in
        // tests).
        dispatch::TimePoint start;

        // The message and the elapsed time are made only when the debug line is written, the time
        // at the moment of writing.
        template <logging::MessageFunction F>
        void record(F&& message) const {
            // Appended in place: GCC 12 misreads `std::string(...) + " " + ...` here as out of bounds.
            log->debug(
                [&] {
                    std::string line{std::string_view(message())};
                    line += ' ';
                    line += elapsedText(start);
                    return line;
                },
                "record");
        }
        void record(std::string_view message) const {
            record([message] { return message; });
        }
    };

    Benchmark startBenchmark() const { return Benchmark{logger, dispatch::now()}; }

    // The seconds since `start`, in the platform's default decimal text.
    static std::string elapsedText(dispatch::TimePoint start);

    std::shared_ptr<logging::Logger> logger;
};

// A double as the platform writes one by default: the shortest digits that read back as the same
// number, in positional form ("0.00412", "12.5", "3.0") unless the number is below 1e-4 or from
// 1e16 on ("1e-05", "2.5e+16").
std::string defaultDecimalText(double value);

}  // namespace velmar
