/*
 * Drives one searcher from two threads and counts the lists its two subscribers receive. Results
 * are sorted inside each stream, then a callback checks their size and queue label and counts them
 * under a mutex. The test thread sleeps on a condition variable until the expected count is
 * reached.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Application/Search/MixedListEditDistanceSortedSearcher.h"
#include "Application/Search/Testing/FakeSearchable.h"
#include "Support/Rx/DisposeBag.h"
#include "Support/Rx/SerialDispatchQueueScheduler.h"

namespace velmar {
namespace {

// Queries sent from two threads at once reach the searcher's serial queue; every one is answered,
// and two streams over one searcher share its items and layout without a race.
TEST(EditDistanceSearcherThreads, AnswersQueriesFromSeveralThreadsOnItsQueue) {
    auto scheduler = rx::SerialDispatchQueueScheduler::make("editDistanceSearcherScheduler",
                                                            dispatch::QoS::userInteractive);
    std::vector<std::shared_ptr<const Searchable>> items;
    for (int i = 0; i < 200; ++i) {
        // Process names repeat every seven items while the number keeps each title distinct.
        items.push_back(
            testing::windowLike("App " + std::to_string(i % 7), "Caf\u00e9 notes " + std::to_string(i)));
    }
    auto searcher = std::make_shared<EditDistanceSearcher>(
        items,
        std::make_shared<EditDistanceMatrixSetComputer>(std::make_shared<EditDistanceMatrixComputer>()),
        std::make_shared<EditDistanceMatrixSetTrimmer>(),
        std::make_shared<EditDistanceSearcherResultComputer>(
            std::make_shared<MatrixMatchingIndicesComputer>()),
        scheduler);

    std::mutex mutex;
    std::condition_variable changed;
    int lists = 0;
    bool allOnQueue = true;
    // Declared after the state the callbacks capture by reference, so it is destroyed before that
    // state.
    rx::DisposeBag bag;
    for (int stream = 0; stream < 2; ++stream) {
        searcher->searchResults()
            .map([](const EditDistanceSearcher::Results& results) {
                return MixedListEditDistanceSortedSearcher::sorted(results);
            })
            .subscribe([&](const SearchResults& results) {
                std::lock_guard lock(mutex);
                // One bad list leaves the flag false for good.
                allOnQueue = allOnQueue && results.size() == 200 &&
                             dispatch::currentQueueLabel() == "editDistanceSearcherScheduler";
                ++lists;
                changed.notify_all();
            })
            .disposed(bag);
    }
    // Both subscriptions are made on the queue; the replayed first query is not sent yet.
    searcher->publishSubject().onNext("c");
    {
        std::unique_lock lock(mutex);
        // Typing before both streams are live would lose lists, since a late subscriber gets only
        // the last query.
        ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(20), [&] { return lists == 2; }));
    }

    // The two senders may interleave in any order, so only the number of lists is predictable, not
    // their sequence.
    const std::vector<std::string> typed{"ca", "caf", "cafe", "caf", "cafe n", "x", "notes 1"};
    std::thread other([&] {
        for (const auto& query : typed) {
            searcher->publishSubject().onNext(query);
        }
    });
    for (const auto& query : typed) {
        searcher->publishSubject().onNext(query);
    }
    // Joined before the next ASSERT, which returns on failure: destroying a joinable std::thread
    // ends the process.
    other.join();

    std::unique_lock lock(mutex);
    // Two lists for the first query, then 2 threads × 2 streams × 7 queries: 30 in all.
    ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(20),
                                 [&] { return lists == 2 + 2 * 2 * static_cast<int>(typed.size()); }));
    EXPECT_TRUE(allOnQueue);
}

}  // namespace
}  // namespace velmar
