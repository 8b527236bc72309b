/*
 * Exercises Single from plain results through operator chains to sharing among subscribers and
 * threads. Most sources emit inside subscribe, so a result can be checked on the next line. The
 * SharedSingle fixture instead parks the observer in pending, letting each test decide when a run
 * ends, and the threaded test uses promises to force one interleaving rather than rely on timing.
 */
#include "Support/Rx/Single.h"

#include <gtest/gtest.h>

#include <future>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "Support/Rx/DisposeBag.h"
#include "Support/Rx/Testing/EventRecorder.h"

namespace rx {
namespace {

using test::TestError;

TEST(Single, DeliversASuccessOrAFailure) {
    std::vector<std::string> log;
    Single<int>::just(3).map([](int x) { return x + 1; }).subscribe([&](int value) {
        log.push_back(std::to_string(value));
    });
    Single<int>::error(makeError(TestError::boom)).subscribe({}, [&](const Error& error) {
        log.push_back(errorCase<TestError>(error) == TestError::boom ? "boom" : "?");
    });
    EXPECT_EQ(log, (std::vector<std::string>{"4", "boom"}));
}

TEST(Single, CreateRunsItsBodyOnSubscription) {
    int runs = 0;
    auto single = Single<std::string>::create([&runs](const SingleObserver<std::string>& observer) {
        ++runs;
        observer.onSuccess("done");
        // The first onSuccess also completed the stream, so this value comes after a terminal
        // event and is dropped.
        observer.onSuccess("ignored");
        return Disposable();
    });
    EXPECT_EQ(runs, 0);
    std::vector<std::string> values;
    single.subscribe([&](const std::string& value) { values.push_back(value); });
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(values, (std::vector<std::string>{"done"}));
}

// A Single's flatMap takes only a selector that returns a Single: one returning any other stream
// would let the Single send two values. Checked when compiled.
template <class F>
concept FlatMapsASingle = requires(Single<int> single, F selector) {
    // The requires clause on flatMap makes an unsuitable selector turn this concept false instead
    // of stopping compilation, so the rejection can be asserted.
    single.flatMap(selector);
};
auto toSingle = [](int value) { return Single<int>::just(value); };
auto toObservable = [](int value) { return Observable<int>::from(std::vector<int>{value, value}); };
static_assert(FlatMapsASingle<decltype(toSingle)>);
static_assert(!FlatMapsASingle<decltype(toObservable)>);

TEST(Single, FlatMapAndCatchErrorChainSingles) {
    std::optional<int> result;
    // 2 is greater than 1, so the selector fails with other and the handler turns that into 10; -1
    // would show that a different error had arrived.
    Single<int>::just(2)
        .flatMap([](int x) {
            return x > 1 ? Single<int>::error(makeError(TestError::other)) : Single<int>::just(x);
        })
        .catchError([](const Error& error) {
            return Single<int>::just(errorCase<TestError>(error) == TestError::other ? 10 : -1);
        })
        .subscribe([&](int value) { result = value; });
    EXPECT_EQ(result, 10);

    std::optional<int> fallback;
    Single<int>::error(makeError(TestError::boom)).catchErrorJustReturn(5).subscribe([&](int v) {
        fallback = v;
    });
    EXPECT_EQ(fallback, 5);
}

// A shared single: subscriptions made while a run is in progress join it; once it has ended, the next
// subscription starts a new run.
class SharedSingle : public ::testing::Test {
protected:
    SharedSingle() {
        single = Single<int>::create([this](const SingleObserver<int>& observer) {
                     ++runs;
                     pending.emplace(observer);
                     return Disposable();
                 }).share();
    }
    void finish(int value) {
        // Copied out and cleared before delivery: a handler that subscribes again would start a
        // run that fills pending, and clearing it afterwards would lose that new observer.
        auto observer = *pending;
        pending.reset();
        observer.onSuccess(value);
    }

    int runs = 0;
    std::optional<SingleObserver<int>> pending;
    // Single has no default constructor, so this placeholder stands until the constructor body
    // assigns the shared one.
    Single<int> single = Single<int>::never();
    std::vector<std::string> log;
    DisposeBag bag;
};

TEST_F(SharedSingle, LaterSubscriptionsJoinTheRunningLookup) {
    single.subscribe([this](int v) { log.push_back("a" + std::to_string(v)); });
    single.subscribe([this](int v) { log.push_back("b" + std::to_string(v)); });
    EXPECT_EQ(runs, 1);
    finish(7);
    EXPECT_EQ(log, (std::vector<std::string>{"a7", "b7"}));

    // The value 7 ended the sharing, so this subscription is not handed it and starts run 2.
    single.subscribe([this](int v) { log.push_back("c" + std::to_string(v)); });
    EXPECT_EQ(runs, 2);
    finish(8);
    EXPECT_EQ(log.back(), "c8");
}

TEST_F(SharedSingle, AFailureEndsTheSharingToo) {
    std::vector<std::string> failures;
    single.subscribe({}, [&](const Error&) { failures.push_back("a"); });
    single.subscribe({}, [&](const Error&) { failures.push_back("b"); });
    auto observer = *pending;
    pending.reset();
    observer.onFailure(makeError(TestError::boom));
    EXPECT_EQ(failures, (std::vector<std::string>{"a", "b"}));
    // This run is left unfinished, so its subscription goes to the bag.
    single.subscribe().disposed(bag);
    EXPECT_EQ(runs, 2);
}

TEST(Single, ASynchronousSharedRunRunsAgainForEachLaterSubscription) {
    int runs = 0;
    auto single = Single<int>::create([&runs](const SingleObserver<int>& observer) {
                      observer.onSuccess(++runs);
                      return Disposable();
                  }).share();
    std::vector<int> values;
    // The body succeeds before this subscribe returns, so the run is over when the next line
    // subscribes; the second value is 2, not a repeated 1.
    single.subscribe([&](int v) { values.push_back(v); });
    single.subscribe([&](int v) { values.push_back(v); });
    EXPECT_EQ(values, (std::vector<int>{1, 2}));
}

// A subscription made on a second thread while a run is in progress on the first receives that run's
// value once, on the first thread, without a second run.
TEST(SingleThreads, ASecondThreadJoinsARunInProgress) {
    std::atomic<int> runs{0};
    std::promise<void> running;
    std::promise<void> joined;
    auto joinedFuture = joined.get_future();
    auto single = Single<int>::create([&](const SingleObserver<int>& observer) {
                      ++runs;
                      // A promise can be set once, so a second run would throw here rather than
                      // pass unnoticed.
                      running.set_value();
                      // Holds the first thread inside its subscribe until the second has joined,
                      // so the value cannot come too early.
                      joinedFuture.wait();
                      observer.onSuccess(42);
                      return Disposable();
                  }).share();

    std::promise<std::thread::id> secondGotItOn;
    std::atomic<int> secondValues{0};
    std::thread first([&] { single.subscribe(); });
    running.get_future().wait();
    std::thread second([&] {
        single.subscribe([&](int value) {
            EXPECT_EQ(value, 42);
            secondValues.fetch_add(1);
            secondGotItOn.set_value(std::this_thread::get_id());
        });
        // Reached while the first thread is still blocked in the body; if the joining subscribe
        // waited for that run to end, neither thread could proceed.
        joined.set_value();
    });
    // Read before join, after which get_id no longer returns the thread's id.
    const std::thread::id firstId = first.get_id();
    const std::thread::id deliveredOn = secondGotItOn.get_future().get();
    first.join();
    second.join();
    EXPECT_EQ(runs.load(), 1);
    EXPECT_EQ(secondValues.load(), 1);
    EXPECT_EQ(deliveredOn, firstId);
}

}  // namespace
}  // namespace rx
