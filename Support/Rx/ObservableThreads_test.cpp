// Streams used from real threads (run under ThreadSanitizer). No sleeps: threads hand over with
// atomics, joins and futures.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <future>
#include <memory>
#include <thread>
#include <vector>

#include "Support/Rx/ConcurrentDispatchQueueScheduler.h"
#include "Support/Rx/Observable.h"
#include "Support/Rx/PublishSubject.h"

namespace rx {
namespace {

// Yields in a loop until another thread has raised the counter to atLeast. There is no timeout, so
// a counter that stops short hangs the test instead of failing it.
void waitUntil(const std::atomic<int>& counter, int atLeast) {
    while (counter.load() < atLeast) {
        std::this_thread::yield();
    }
}

// dispose() on one thread while another delivers: at most the handler call already under way then
// finishes; nothing after it arrives, and the producer is let go.
TEST(ObservableThreads, DisposeFromAnotherThreadStopsDelivery) {
    // Each round is one race between dispose() and the sender with fresh objects; where the
    // dispose lands varies, so one round would say little.
    for (int round = 0; round < 20; ++round) {
        PublishSubject<int> subject;
        std::atomic<int> started{0};
        std::atomic<int> sent{0};
        std::atomic<bool> stop{false};
        Disposable subscription = subject.asObservable()
                                      .map([](int value) { return value * 2; })
                                      .filter([](int value) { return value >= 0; })
                                      .subscribe([&started](int) {
                                          // Counted on entry, before the work, so that a call
                                          // still spinning when dispose() returns is already in
                                          // the count.
                                          started.fetch_add(1);
                                          // Some work, so that dispose() often lands mid-call.
                                          volatile int spin = 0;
                                          // The volatile variable keeps the compiler from removing
                                          // the loop.
                                          for (int i = 0; i < 200; ++i) {
                                              spin = spin + i;
                                          }
                                      });
        std::thread sender([&] {
            while (!stop) {
                subject.onNext(sent.fetch_add(1));
            }
        });
        waitUntil(started, 100);
        subscription.dispose();
        // A call that was let through but had not reached its fetch_add is missing from this
        // number, which is why the check below allows one more.
        const int atDispose = started.load();
        // The sender does not look at the subscription, so sent keeps rising after the dispose. If
        // it stands at 340, this waits for 1340, which gives a chain that is still live many
        // chances to raise started.
        waitUntil(sent, sent.load() + 1000);
        stop = true;
        sender.join();
        EXPECT_LE(started.load(), atDispose + 1);
        // The dispose has to travel back through filter and map to the subject, not merely silence
        // the handler.
        EXPECT_FALSE(subject.hasObservers());
    }
}

TEST(ObservableThreads, DisposingAnObserveOnChainFromAnotherThreadStopsIt) {
    auto scheduler = ConcurrentDispatchQueueScheduler::make();
    PublishSubject<int> subject;
    // Held by the handler too: a call under way on a pool thread may outlive this test's frame.
    auto started = std::make_shared<std::atomic<int>>(0);
    Disposable subscription =
        subject.asObservable().observeOn(scheduler).subscribe([started](int) { started->fetch_add(1); });
    std::atomic<bool> stop{false};
    std::atomic<int> sent{0};
    std::thread sender([&] {
        while (!stop) {
            subject.onNext(sent.fetch_add(1));
        }
    });
    // The count rises where the handler runs, behind the hop, so this waits for deliveries and not
    // for sends.
    waitUntil(*started, 100);
    subscription.dispose();
    const int atDispose = started->load();
    waitUntil(sent, sent.load() + 1000);
    stop = true;
    sender.join();
    // The sender may have run ahead of the handler, leaving values queued in the hop. The bound of
    // one extra call holds only if that backlog is dropped on dispose.
    EXPECT_LE(started->load(), atDispose + 1);
    EXPECT_FALSE(subject.hasObservers());
}

TEST(ObservableThreads, MergedStreamsFromSeveralThreadsArriveOneAtATime) {
    constexpr int kThreads = 4;
    constexpr int kEach = 5000;
    // Each thread gets a subject of its own, so the one-at-a-time rule has to come from the merge.
    // The vector keeps its size, which lets the threads index it while they run.
    std::vector<PublishSubject<int>> sources(kThreads);
    std::vector<Observable<int>> observables;
    for (auto& source : sources) {
        observables.push_back(source.asObservable());
    }
    std::atomic<int> inside{0};
    std::atomic<bool> overlapped{false};
    std::vector<int> seen;  // written only by the handler, which must never overlap itself
    Disposable subscription = mergeAll(observables).subscribe([&](int value) {
        // fetch_add returns the former value: 0 means the handler was empty, and 1 or more means
        // another call is still inside.
        if (inside.fetch_add(1) != 0) {
            overlapped = true;
        }
        seen.push_back(value);
        inside.fetch_sub(1);
    });
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // t is captured by value because the loop changes it while the thread runs; the rest is
        // captured by reference and outlives the joins.
        threads.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i) {
                sources[t].onNext(i);
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    subscription.dispose();
    EXPECT_FALSE(overlapped);
    // 4 threads with 5000 values each must give 20000 entries, so calls may not be serialised by
    // dropping values.
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(kThreads * kEach));
}

TEST(ObservableThreads, ObserveOnAConcurrentSchedulerKeepsOrder) {
    constexpr int kValues = 20000;
    auto scheduler = ConcurrentDispatchQueueScheduler::make();
    PublishSubject<int> subject;
    std::promise<void> finished;
    std::atomic<int> inside{0};
    std::atomic<bool> overlapped{false};
    std::vector<int> seen;
    // The returned handle is not kept, and the subscription must go on without it; it ends through
    // onCompleted().
    subject.asObservable().observeOn(scheduler).subscribe(
        [&](int value) {
            if (inside.fetch_add(1) != 0) {
                overlapped = true;
            }
            seen.push_back(value);
            inside.fetch_sub(1);
        },
        {}, [&] { finished.set_value(); });
    std::thread sender([&] {
        for (int i = 0; i < kValues; ++i) {
            subject.onNext(i);
        }
        subject.onCompleted();
    });
    // The join only proves that everything was sent. Values may still be waiting on the scheduler,
    // so the future, set by the completion handler, is what makes it right to read seen.
    sender.join();
    finished.get_future().wait();
    EXPECT_FALSE(overlapped);
    // ASSERT and not EXPECT, because the loop below indexes seen up to kValues.
    ASSERT_EQ(seen.size(), static_cast<std::size_t>(kValues));
    for (int i = 0; i < kValues; ++i) {
        ASSERT_EQ(seen[i], i);
    }
}

// While one thread switches the outer stream, inner streams keep sending from another: nothing of a
// replaced inner stream may arrive after the switch.
TEST(ObservableThreads, FlatMapLatestNeverLetsAReplacedStreamThrough) {
    constexpr int kInners = 2000;
    std::vector<PublishSubject<int>> inners(kInners);
    PublishSubject<int> outer;
    std::vector<int> seen;
    // Each inner stream sends its own index as the value, so seen records which stream every
    // delivery came from.
    Disposable subscription = outer.asObservable()
                                  .flatMapLatest([&inners](int i) { return inners[i].asObservable(); })
                                  .subscribe([&seen](int tag) { seen.push_back(tag); });

    std::atomic<int> current{0};
    std::atomic<bool> done{false};
    std::thread emitter([&] {
        while (!done) {
            const int latest = current.load();
            // Sends on the latest stream and the two before it: with latest at 5 that is 3, 4 and
            // 5, and max() keeps the start at 0 when latest is 0 or 1. The older ones are the
            // replaced streams whose values must not get through.
            for (int i = std::max(0, latest - 2); i <= latest; ++i) {
                inners[i].onNext(i);
            }
        }
    });
    for (int i = 0; i < kInners; ++i) {
        outer.onNext(i);
        // Stored after the outer onNext(), so the emitter only uses indexes that have already been
        // handed to the outer stream.
        current = i;
    }
    done = true;
    emitter.join();
    subscription.dispose();
    for (std::size_t i = 1; i < seen.size(); ++i) {
        // Equal neighbours are fine, since the emitter sends on one stream repeatedly, and so are
        // gaps. A step down, such as 7 then 6, would mean a replaced stream was heard after the
        // switch.
        ASSERT_LE(seen[i - 1], seen[i]);
    }
}

TEST(ObservableThreads, SharedStreamSurvivesSubscribersComingAndGoing) {
    PublishSubject<int> subject;
    auto shared = subject.asObservable().share(1, SubjectLifetimeScope::whileConnected);
    std::atomic<bool> done{false};
    std::thread sender([&] {
        for (int i = 0; i < 20000; ++i) {
            subject.onNext(i);
        }
        done = true;
    });
    std::vector<std::thread> watchers;
    std::atomic<bool> outOfOrder{false};
    for (int w = 0; w < 3; ++w) {
        watchers.emplace_back([&] {
            // Each turn makes a new subscription and drops it at once, so the three watchers join
            // and leave the shared stream at arbitrary points while values flow.
            while (!done) {
                // Shared, not on this stack: a call already under way on the sender's thread may
                // still finish after dispose() returns.
                auto last = std::make_shared<int>(-1);
                Disposable subscription = shared.subscribe([last, &outOfOrder](int value) {
                    // The values only rise, and -1 lets a first value of 0 pass. A value delivered
                    // both as the replayed one and live, such as 41 twice, fails this test as well
                    // as one that comes late.
                    if (value <= *last) {
                        outOfOrder = true;
                    }
                    *last = value;
                });
                subscription.dispose();
            }
        });
    }
    sender.join();
    for (auto& thread : watchers) {
        thread.join();
    }
    EXPECT_FALSE(outOfOrder);
    // With the watchers joined, no subscriber is left, and the shared stream must have given up
    // its own subscription to the subject.
    EXPECT_FALSE(subject.hasObservers());
}

}  // namespace
}  // namespace rx
