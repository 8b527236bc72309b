/*
 * Covers the two time-measuring helpers and the number text used in the log lines. Where durations
 * matter, a deterministic scope replaces real time, so elapsed seconds are exact and can be
 * compared as text or as values.
 */
#include <gtest/gtest.h>

#include <memory>

#include "Application/Util/LoggingBenchmarker.h"
#include "Application/Util/MutableBenchmarker.h"
#include "Support/Dispatch/Deterministic.h"
#include "Support/Logging/Testing/RecordingLogger.h"

namespace velmar {
namespace {

TEST(LoggingBenchmarker, WritesTheStepAndTheSecondsSinceTheStart) {
    // Opened before the benchmark starts, since the start time and the later readings must come
    // from the same controlled clock.
    dispatch::DeterministicScope deterministic;
    auto logger = std::make_shared<logging::RecordingLogger>(logging::Level::verbose);
    LoggingBenchmarker benchmarker{logger};
    auto benchmark = benchmarker.startBenchmark();
    dispatch::advance(dispatch::seconds(0.00412));
    benchmark.record("setRootData(): End");

    auto entries = logger->entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].level, logging::Level::debug);
    EXPECT_EQ(entries[0].function, "record");
    EXPECT_EQ(entries[0].message, "setRootData(): End 0.00412");

    dispatch::advance(dispatch::seconds(1));
    // Seconds count from the start and not from the previous record: 0.00412 + 1 = 1.00412. This
    // overload takes a callable that builds the text.
    benchmark.record([] { return std::string("second step"); });
    EXPECT_EQ(logger->messages().back(), "second step 1.00412");
}

TEST(LoggingBenchmarker, BuildsNothingAboveTheDebugLevel) {
    auto logger = std::make_shared<logging::RecordingLogger>(logging::Level::info);
    auto benchmark = LoggingBenchmarker{logger}.startBenchmark();
    bool built = false;
    // The flag shows whether the callable ran. At level info the debug line is dropped before its
    // text is built, so a costly description costs nothing.
    benchmark.record([&] {
        built = true;
        return std::string("step");
    });
    EXPECT_FALSE(built);
    EXPECT_EQ(logger->count(), 0u);
}

TEST(LoggingBenchmarker, WritesNumbersAsThePlatformDoes) {
    EXPECT_EQ(defaultDecimalText(0.00412), "0.00412");
    EXPECT_EQ(defaultDecimalText(0.0001), "0.0001");
    // Small values change to exponent form between 0.0001 and 0.00001, with at least two exponent
    // digits. Large ones have changed by 1e16, while 1234567.0 is still written out.
    EXPECT_EQ(defaultDecimalText(0.00001), "1e-05");
    EXPECT_EQ(defaultDecimalText(1.5e-7), "1.5e-07");
    EXPECT_EQ(defaultDecimalText(3.0), "3.0");
    EXPECT_EQ(defaultDecimalText(12.5), "12.5");
    EXPECT_EQ(defaultDecimalText(1234567.0), "1234567.0");
    // Enough digits are kept to give back the same double, so the rounding error of the sum shows.
    EXPECT_EQ(defaultDecimalText(0.1 + 0.2), "0.30000000000000004");
    EXPECT_EQ(defaultDecimalText(-2.25), "-2.25");
    EXPECT_EQ(defaultDecimalText(0.0), "0.0");
    EXPECT_EQ(defaultDecimalText(1e16), "1e+16");
}

TEST(MutableBenchmarker, ReportsADurationOncePerStart) {
    dispatch::DeterministicScope deterministic;
    MutableBenchmarker stopwatch;
    EXPECT_EQ(stopwatch.stop(), MutableBenchmarker::Result::notRunning());

    stopwatch.start();
    dispatch::advance(dispatch::seconds(0.25));
    EXPECT_EQ(stopwatch.stop(), MutableBenchmarker::Result::duration(0.25));
    // The first stop() used up the start, so a second one has nothing to measure and the stored
    // date is empty.
    EXPECT_EQ(stopwatch.stop(), MutableBenchmarker::Result::notRunning());
    EXPECT_FALSE(stopwatch.date.has_value());
}

}  // namespace
}  // namespace velmar
