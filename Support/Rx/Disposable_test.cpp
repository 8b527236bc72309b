/*
 * Checks that disposal happens exactly once, whether it comes from a handle, a composite, a serial
 * disposable or a bag, and also under several threads. Most tests count disposals through Counted
 * and compare totals after each step, so a missed disposal and a repeated one both show up.
 */
#include "Support/Rx/Disposable.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "Support/Rx/CompositeDisposable.h"
#include "Support/Rx/DisposeBag.h"
#include "Support/Rx/SerialDisposable.h"

namespace rx {
namespace {

// Counts how often its disposables run. The counter is shared with the closures by pointer, so it
// stays valid for those that outlive this object.
struct Counted {
    std::shared_ptr<int> count = std::make_shared<int>(0);
    Disposable make() const {
        return Disposables::create([count = count] { ++*count; });
    }
    int operator*() const { return *count; }
};

TEST(Disposable, RunsItsActionOnceAndCopiesShareIt) {
    Counted disposals;
    Disposable disposable = disposals.make();
    Disposable copy = disposable;
    EXPECT_FALSE(disposable.isDisposed());
    copy.dispose();
    disposable.dispose();
    EXPECT_EQ(*disposals, 1);
    EXPECT_TRUE(disposable.isDisposed());
    // An empty handle has nothing to end and so reports itself as disposed.
    EXPECT_TRUE(Disposable().isDisposed());
}

TEST(Disposable, CompositeDisposesEverythingAndLaterAdditionsAtOnce) {
    Counted disposals;
    CompositeDisposable composite{disposals.make(), disposals.make()};
    const auto key = composite.add(disposals.make());
    composite.remove(key);
    // Only the removed entry has run. The later dispose() adds the remaining two, making 3, and
    // does not run the removed one again.
    EXPECT_EQ(*disposals, 1);
    EXPECT_EQ(composite.count(), 2u);
    composite.dispose();
    EXPECT_EQ(*disposals, 3);
    // The composite is closed, so the addition is refused with key 0 and disposed on the spot,
    // which makes 4.
    EXPECT_EQ(composite.add(disposals.make()), 0u);
    EXPECT_EQ(*disposals, 4);
}

TEST(Disposable, SerialReplacesAndDisposesThePrevious) {
    Counted first;
    Counted second;
    Counted late;
    SerialDisposable serial;
    serial.set(first.make());
    serial.set(second.make());
    EXPECT_EQ(*first, 1);
    EXPECT_EQ(*second, 0);
    serial.dispose();
    EXPECT_EQ(*second, 1);
    serial.set(late.make());
    // A serial disposable that has ended disposes what it is given instead of storing it.
    EXPECT_EQ(*late, 1);
}

TEST(DisposeBag, DroppingOrReplacingTheBagDisposesItsContents) {
    Counted disposals;
    {
        DisposeBag bag;
        disposals.make().disposed(bag);
        disposals.make().disposed(bag);
    }
    EXPECT_EQ(*disposals, 2);

    DisposeBag bag;
    disposals.make().disposed(bag);
    // Assignment ends the old contents, taking the total from 2 to 3.
    bag = DisposeBag();
    EXPECT_EQ(*disposals, 3);
    disposals.make().disposed(bag);
    // The total is unchanged because the bag works again after the assignment and holds the new
    // entry.
    EXPECT_EQ(*disposals, 3);

    std::optional<DisposeBag> optionalBag;
    optionalBag.emplace();
    disposals.make().disposed(*optionalBag);
    // Resetting the optional destroys the bag inside it, which ends the entry just as leaving a
    // scope does.
    optionalBag.reset();
    EXPECT_EQ(*disposals, 4);
}

TEST(DisposeBag, ALongLivedBagDoesNotKeepFinishedSubscriptions) {
    DisposeBag bag;
    for (int i = 0; i < 10000; ++i) {
        Disposable finished = Disposables::create([] {});
        finished.dispose();
        // Each entry is already finished when inserted, so none may be counted as held.
        finished.disposed(bag);
    }
    EXPECT_EQ(bag.count(), 0u);
}

TEST(DisposeBagThreads, InsertsFromSeveralThreadsAreAllDisposed) {
    std::atomic<int> disposals{0};
    auto bag = std::make_unique<DisposeBag>();
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 1000; ++i) {
                bag->insert(Disposables::create([&disposals] { disposals.fetch_add(1); }));
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    // The bag goes only after every thread has joined, so no insert can touch a destroyed bag; 4
    // threads with 1000 inserts each give 4000.
    bag.reset();
    EXPECT_EQ(disposals.load(), 4000);
}

TEST(DisposableThreads, ConcurrentDisposeRunsTheActionOnce) {
    std::atomic<int> disposals{0};
    Disposable disposable = Disposables::create([&disposals] { disposals.fetch_add(1); });
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // Each thread owns a copy of the handle, and the copies compete for the same single
        // action.
        threads.emplace_back([disposable] { disposable.dispose(); });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(disposals.load(), 1);
}

}  // namespace
}  // namespace rx
