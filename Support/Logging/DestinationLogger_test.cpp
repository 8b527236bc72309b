/*
 * Checks how the logger shares lines among destinations, mostly with in-memory ones whose entries
 * are compared afterwards. Two small failing destinations stand in for broken outputs: one throws,
 * the other reports a problem on each line. The cases cover thresholds, lazily built messages, the
 * caller's details and failures; the last one logs from several threads while the list of
 * destinations grows.
 */
#include "Support/Logging/DestinationLogger.h"

#include <gtest/gtest.h>

#include <array>
#include <latch>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "Support/Logging/Testing/MemoryDestination.h"

namespace logging {
namespace {

constexpr std::array<Level, 6> kLineLevels{Level::verbose, Level::debug, Level::info,
                                           Level::warning, Level::error, Level::severe};

std::vector<Level> levelsOf(const std::vector<LogEntry>& entries) {
    std::vector<Level> levels;
    for (const auto& entry : entries) {
        levels.push_back(entry.level);
    }
    return levels;
}

// Position i of `marks` stands for kLineLevels[i], so "000011" gives error and severe. The string
// needs at least six characters, as its length is not checked.
std::vector<Level> levelsMarked(const char* marks) {
    std::vector<Level> levels;
    for (std::size_t i = 0; i < kLineLevels.size(); ++i) {
        if (marks[i] == '1') {
            levels.push_back(kLineLevels[i]);
        }
    }
    return levels;
}

class ThrowingDestination final : public Destination {
public:
    ThrowingDestination() : Destination("throwing") {}
    void write(const Record&) override { throw std::runtime_error("disk on fire"); }
};

// Reports a problem on every line it is given, reports included.
class ComplainingDestination final : public Destination {
public:
    explicit ComplainingDestination(std::string identifier) : Destination(std::move(identifier)) {}
    void write(const Record&) override {
        reportProblem("write()", "Cannot write. destination=" + identifier());
    }
};

// The line reaches a first, whose report goes to b and memory; b complains about that report, but
// on the same thread, so it is dropped. Then b gets the line itself and its report reaches memory,
// while a's complaint is dropped in turn. Added last, memory gets the line after both reports,
// which makes three entries.
TEST(DestinationLogger, AProblemReportIsNotReportedOnAgain) {
    auto logger = DestinationLogger::make("logger");
    auto memory = std::make_shared<MemoryDestination>("memory");
    logger->addDestination(std::make_shared<ComplainingDestination>("a"));
    logger->addDestination(std::make_shared<ComplainingDestination>("b"));
    logger->addDestination(memory);

    logger->info("line", "f()");

    const auto entries = memory->entries();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].message, "Cannot write. destination=a");
    EXPECT_EQ(entries[0].level, Level::error);
    EXPECT_EQ(entries[0].function, "write()");
    EXPECT_EQ(entries[1].message, "Cannot write. destination=b");
    EXPECT_EQ(entries[2].message, "line");
}

TEST(DestinationLogger, EachDestinationKeepsItsOwnThresholdAndMessagesAreBuiltOnce) {
    // Marks per line level verbose…severe: which lines each destination and the logger take.
    const struct {
        Level first;
        Level second;
        const char* firstTakes;
        const char* secondTakes;
        // The levels that at least one destination takes: with debug and error, "011111" joined
        // with "000011" gives "011111".
        const char* built;
    } cases[] = {
        {Level::info, Level::info, "001111", "001111", "001111"},
        {Level::debug, Level::error, "011111", "000011", "011111"},
        {Level::severe, Level::verbose, "000001", "111111", "111111"},
        {Level::none, Level::warning, "000000", "000111", "000111"},
        {Level::none, Level::none, "000000", "000000", "000000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(levelName(c.first)) + "/" + std::string(levelName(c.second)));
        auto logger = DestinationLogger::make("logger");
        auto first = std::make_shared<MemoryDestination>("first");
        auto second = std::make_shared<MemoryDestination>("second");
        first->setThreshold(c.first);
        second->setThreshold(c.second);
        logger->addDestination(first);
        logger->addDestination(second);

        std::vector<Level> built;
        for (const Level level : kLineLevels) {
            logger->log(
                level,
                [&] {
                    // Notes each run of the builder, so a message built once per destination would
                    // put its level in the list twice and fail the comparison.
                    built.push_back(level);
                    return std::string("line");
                },
                "f()");
        }
        EXPECT_EQ(built, levelsMarked(c.built));
        EXPECT_EQ(levelsOf(first->entries()), levelsMarked(c.firstTakes));
        EXPECT_EQ(levelsOf(second->entries()), levelsMarked(c.secondTakes));
    }
}

// With an empty list even severe is not enabled, so the builder must not run and the count stays
// 0.
TEST(DestinationLogger, WithoutDestinationsNothingIsBuilt) {
    auto logger = DestinationLogger::make("logger");
    int builds = 0;
    logger->severe([&] { return std::to_string(++builds); }, "f()");
    EXPECT_EQ(builds, 0);
    EXPECT_FALSE(logger->isEnabled(Level::severe));
}

TEST(DestinationLogger, ThresholdChangedAfterAddingTakesEffect) {
    auto logger = DestinationLogger::make("logger");
    auto destination = std::make_shared<MemoryDestination>("memory");
    destination->setThreshold(Level::none);
    logger->addDestination(destination);
    logger->info("before", "f()");
    // The logger holds this same object and asks for its threshold at each line, so the change
    // needs no second addDestination.
    destination->setThreshold(Level::info);
    logger->info("after", "f()");
    const auto entries = destination->entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].message, "after");
}

TEST(DestinationLogger, PassesTheCallersDetailsToTheDestinations) {
    auto logger = DestinationLogger::make("logger");
    auto destination = std::make_shared<MemoryDestination>("memory");
    logger->addDestination(destination);
    // The number of the line just below, so the logging call must stay directly under this one.
    const auto line = __LINE__ + 1;
    logger->warning([] { return "Skipped. window=3"; }, "add(element:)");
    const auto entries = destination->entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].level, Level::warning);
    EXPECT_EQ(entries[0].function, "add(element:)");
    EXPECT_EQ(entries[0].message, "Skipped. window=3");
    EXPECT_TRUE(entries[0].file.ends_with("DestinationLogger_test.cpp"));
    EXPECT_EQ(entries[0].line, line);
}

TEST(DestinationLogger, AFailingDestinationNeitherStopsTheOthersNorTheCaller) {
    auto logger = DestinationLogger::make("logger");
    auto destination = std::make_shared<MemoryDestination>("memory");
    // Added first, so that memory gets the line only if the loop carries on past the exception.
    logger->addDestination(std::make_shared<ThrowingDestination>());
    logger->addDestination(destination);
    EXPECT_NO_THROW(logger->error("still here", "f()"));
    EXPECT_EQ(destination->entries().size(), 1u);
}

TEST(DestinationLoggerThreads, LinesFromManyThreadsAllArriveWhileDestinationsAreAdded) {
    constexpr int kThreads = 4;
    constexpr int kLines = 2000;
    auto logger = DestinationLogger::make("logger");
    auto first = std::make_shared<MemoryDestination>("first");
    logger->addDestination(first);

    // Counts the writers and the test thread, so that logging and adding begin together.
    std::latch start(kThreads + 1);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            start.arrive_and_wait();
            for (int i = 0; i < kLines; ++i) {
                logger->info([&] { return std::to_string(t) + ":" + std::to_string(i); }, "run()");
            }
        });
    }
    std::vector<std::shared_ptr<MemoryDestination>> added;
    start.arrive_and_wait();
    // Each addition swaps in a new list while writers may still be using an older one. `first` is
    // in every version, so it must miss no line; how many the added ones get depends on timing, so
    // that is not checked.
    for (int i = 0; i < 20; ++i) {
        added.push_back(std::make_shared<MemoryDestination>("added"));
        logger->addDestination(added.back());
    }
    for (auto& thread : threads) {
        thread.join();
    }

    // 4 threads with 2000 lines each make 8000; the 21 destinations are `first` and the 20 added.
    EXPECT_EQ(first->entries().size(), std::size_t{kThreads * kLines});
    EXPECT_EQ(logger->destinations().size(), 21u);
    // Each thread's lines reach a destination in the order that thread wrote them.
    std::vector<int> next(kThreads, 0);
    for (const auto& entry : first->entries()) {
        const auto colon = entry.message.find(':');
        const int t = std::stoi(entry.message.substr(0, colon));
        // Lines of different threads may interleave, so each thread has its own counter. For
        // "2:15" the colon is at index 1, t is 2, and 15 must equal next[2], which then moves on
        // to 16; a lost, repeated or swapped line breaks the match.
        EXPECT_EQ(std::stoi(entry.message.substr(colon + 1)), next[t]++);
    }
}

}  // namespace
}  // namespace logging
