// The three subjects (publish, behavior, replay) share SubjectCore; their differences are in what a new
// observer receives.
#include "Support/Rx/SubjectCore.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Support/Rx/BehaviorSubject.h"
#include "Support/Rx/PublishSubject.h"
#include "Support/Rx/ReplaySubject.h"
#include "Support/Rx/Testing/EventRecorder.h"

namespace rx {
namespace {

using test::EventRecorder;
using test::Events;
using test::TestError;

// Hides the subject's class behind three functions, so that one parameterised test can drive
// publish, behavior and replay subjects alike.
struct AnySubject {
    std::function<void(int)> onNext;
    std::function<void()> onCompleted;
    std::function<Observable<int>()> asObservable;
};

// Each lambda captures its own copy of the subject. That still tests one subject, because copies
// share a core: a value sent through one copy reaches observers subscribed through another.
template <class S>
AnySubject wrap(S subject) {
    return AnySubject{[subject](int value) { subject.onNext(value); }, [subject] { subject.onCompleted(); },
                      [subject] { return subject.asObservable(); }};
}

// One row of the table below. `make` is a factory rather than a ready subject, so a test starts
// from a core that has seen no events.
struct SubjectCase {
    std::string name;
    std::function<AnySubject()> make;
    Events early;     // subscribed before anything was sent
    Events late;      // subscribed after 1, 2, 3
    Events afterEnd;  // subscribed after the completion
};

// Tests are listed by name, never by the bytes of their parameter.
void PrintTo(const SubjectCase& c, std::ostream* os) {
    *os << c.name;
}

class Subjects : public ::testing::TestWithParam<SubjectCase> {};

// Subscribes at three moments of one sequence. With replayTwo, the buffer holds 2 and 3 when
// `late` arrives, so it receives 2, 3, then 4 and the completion live. Sending 4 pushes out 2, so
// `afterEnd` receives 3, 4 and the completion.
TEST_P(Subjects, NewObserversReceiveWhatTheKindReplays) {
    AnySubject subject = GetParam().make();
    EventRecorder<int> early;
    EventRecorder<int> late;
    EventRecorder<int> afterEnd;
    early.subscribe(subject.asObservable());
    subject.onNext(1);
    subject.onNext(2);
    subject.onNext(3);
    late.subscribe(subject.asObservable());
    subject.onNext(4);
    subject.onCompleted();
    // Ignored, because post() returns once a terminal event is stored. If 5 still entered the
    // buffer, `afterEnd` would show it in the replay cases.
    subject.onNext(5);
    afterEnd.subscribe(subject.asObservable());

    EXPECT_EQ(early.events(), GetParam().early);
    EXPECT_EQ(late.events(), GetParam().late);
    EXPECT_EQ(afterEnd.events(), GetParam().afterEnd);
}

// The behavior and replayOne rows both replay one value, and differ in two places: behavior starts
// with its seed 0, and after the completion it replays nothing but the completion, where replayOne
// still gives 4. The lambda at the end names each test after its row.
INSTANTIATE_TEST_SUITE_P(SubjectCore,
                         Subjects,
                         ::testing::Values(SubjectCase{"publish",
                                                       [] { return wrap(PublishSubject<int>()); },
                                                       {"1", "2", "3", "4", "completed"},
                                                       {"4", "completed"},
                                                       {"completed"}},
                                           SubjectCase{"behavior",
                                                       [] { return wrap(BehaviorSubject<int>(0)); },
                                                       {"0", "1", "2", "3", "4", "completed"},
                                                       {"3", "4", "completed"},
                                                       {"completed"}},
                                           SubjectCase{"replayOne",
                                                       [] { return wrap(ReplaySubject<int>::create(1)); },
                                                       {"1", "2", "3", "4", "completed"},
                                                       {"3", "4", "completed"},
                                                       {"4", "completed"}},
                                           SubjectCase{"replayTwo",
                                                       [] { return wrap(ReplaySubject<int>::create(2)); },
                                                       {"1", "2", "3", "4", "completed"},
                                                       {"2", "3", "4", "completed"},
                                                       {"3", "4", "completed"}},
                                           SubjectCase{
                                               "replayAll",
                                               [] { return wrap(ReplaySubject<int>::createUnbounded()); },
                                               {"1", "2", "3", "4", "completed"},
                                               {"1", "2", "3", "4", "completed"},
                                               {"1", "2", "3", "4", "completed"}}),
                         [](const auto& info) { return info.param.name; });

TEST(SubjectCore, BehaviorSubjectHoldsItsLatestValue) {
    BehaviorSubject<std::string> subject("seed");
    EXPECT_EQ(subject.value(), "seed");
    subject.onNext("next");
    EXPECT_EQ(subject.value(), "next");
    // The copy refers to the same core, so what is sent through it must show up in the original's
    // value().
    BehaviorSubject<std::string> copy = subject;
    copy.onNext("through the copy");
    EXPECT_EQ(subject.value(), "through the copy");
}

// A publish subject replays no values, yet the terminal event is stored in the core, so a
// subscription made after the error is answered with that same error straight away.
TEST(SubjectCore, AnErrorReachesPresentAndLaterObservers) {
    PublishSubject<int> subject;
    EventRecorder<int> present;
    EventRecorder<int> later;
    present.subscribe(subject.asObservable());
    subject.onError(makeError(TestError::boom));
    later.subscribe(subject.asObservable());
    EXPECT_EQ(present.events(), (Events{"error:boom"}));
    EXPECT_EQ(later.events(), (Events{"error:boom"}));
}

// The subscription outlives the subject. Its removal action holds the core weakly and does nothing
// once the core is gone. The empty event list also shows that destroying a subject sends no
// completion.
TEST(SubjectCore, ASubjectIsReleasedByItsObserversWhenItGoesAway) {
    EventRecorder<int> recorder;
    Disposable subscription;
    {
        PublishSubject<int> subject;
        subscription = recorder.subscribe(subject.asObservable());
    }
    subscription.dispose();  // the subject is gone; disposing is harmless
    EXPECT_EQ(recorder.events(), Events{});
}

// ---- Concurrent use (run under ThreadSanitizer)

constexpr int kSenders = 4;
// Sender s sends s * 2000 to s * 2000 + 1999, so the four ranges cover 0 to 7999 without a
// duplicate, and a value tells which thread sent it.
constexpr int kPerSender = 2000;

// Records on a plain vector: the subject must deliver one event at a time to each observer.
struct SerialRecorder {
    // Number of handler calls under way. fetch_add returns the count before the increment, so
    // anything but 0 means a second call entered before the first one left.
    std::atomic<int> inside{0};
    std::atomic<bool> overlapped{false};
    // Needs no lock of its own: delivery is claimed and given up under the sink's mutex, so a
    // thread that takes over delivery sees what the previous one wrote.
    std::vector<int> values;
    bool completed = false;

    // The handlers keep a pointer to this recorder, so it must stay in place until the last
    // delivery has finished.
    Handlers<int> handlers() {
        return Handlers<int>{[this](int value) {
                                 if (inside.fetch_add(1) != 0) {
                                     overlapped = true;
                                 }
                                 values.push_back(value);
                                 inside.fetch_sub(1);
                             },
                             {},
                             [this] { completed = true; },
                             {}};
    }
};

// Four threads send at once to three observers. The interleaving differs from run to run, so the
// test checks the number of values and that the observers agree, not a fixed order.
TEST(SubjectThreads, ConcurrentSendersReachEveryObserverOneAtATimeInOneOrder) {
    PublishSubject<int> subject;
    SerialRecorder recorders[3];
    for (auto& recorder : recorders) {
        // The returned Disposable is dropped, and the test relies on the subscription carrying on
        // without it.
        subject.asObservable().subscribe(recorder.handlers());
    }
    std::vector<std::thread> senders;
    for (int sender = 0; sender < kSenders; ++sender) {
        senders.emplace_back([&subject, sender] {
            for (int i = 0; i < kPerSender; ++i) {
                subject.onNext(sender * kPerSender + i);
            }
        });
    }
    for (auto& thread : senders) {
        thread.join();
    }
    // Sent after the joins, so no sender is still delivering: the completion is handed out on this
    // thread before the call returns, and the recorders can be read below without a lock.
    subject.onCompleted();

    for (auto& recorder : recorders) {
        EXPECT_FALSE(recorder.overlapped);
        EXPECT_TRUE(recorder.completed);
        EXPECT_EQ(recorder.values.size(), static_cast<std::size_t>(kSenders * kPerSender));
        // Holds because post() queues an event to all observers under one lock; queueing to them
        // one by one without it could give two observers different orders.
        EXPECT_EQ(recorder.values, recorders[0].values);
    }
}

TEST(SubjectThreads, ObserversComingAndGoingWhileValuesFlowSeeThemInOrder) {
    PublishSubject<int> subject;
    std::atomic<bool> done{false};
    std::thread sender([&] {
        for (int i = 0; i < 20000; ++i) {
            subject.onNext(i);
        }
        // Set after the last value, so the watchers keep subscribing and disposing for as long as
        // values flow.
        done = true;
    });
    std::vector<std::thread> watchers;
    std::atomic<bool> outOfOrder{false};
    for (int w = 0; w < 3; ++w) {
        watchers.emplace_back([&] {
            while (!done) {
                // Shared, not on this stack: a call already under way on the sender's thread may
                // still finish after dispose() returns.
                auto last = std::make_shared<int>(-1);
                // Starting from -1 lets any first value pass, since a watcher joins at an unknown
                // point of the stream. After that each value must exceed the one before, so a
                // repeat fails as well as a step back.
                Disposable subscription = subject.asObservable().subscribe([last, &outOfOrder](int value) {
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
    // Each watcher disposes its subscription before it looks at `done` again, so an entry left in
    // the core here would mean that a removal was missed.
    EXPECT_FALSE(subject.hasObservers());
}

TEST(SubjectThreads, ANewReplayObserverSeesAnUnbrokenRun) {
    constexpr int kValues = 20000;
    ReplaySubject<int> subject = ReplaySubject<int>::create(1);
    std::thread sender([&] {
        for (int i = 0; i < kValues; ++i) {
            subject.onNext(i);
        }
        subject.onCompleted();
    });
    std::vector<int> seen;
    bool completed = false;
    // subscribe() queues the buffered value and adds the observer under one lock, so no value
    // slips in between. If 499 is the latest value at that moment, the observer sees 499, 500, 501
    // and so on.
    subject.asObservable().subscribe([&](int value) { seen.push_back(value); }, {},
                                     [&] { completed = true; });
    // Events may be delivered on this thread, inside subscribe(), or on the sender's. Both are
    // finished after the join, so `seen` and `completed` can be read without a lock.
    sender.join();

    ASSERT_TRUE(completed);
    // Holds even when the sender finished before the subscription: a replay subject still hands
    // out its buffer, here 19999, ahead of the completion.
    ASSERT_FALSE(seen.empty());
    // Replay of the latest value, then every later one: no gap, no repeat.
    for (std::size_t i = 1; i < seen.size(); ++i) {
        ASSERT_EQ(seen[i], seen[i - 1] + 1);
    }
    EXPECT_EQ(seen.back(), kValues - 1);
}

// The core stores a value and queues it to the observers under the same lock, so whichever sender
// comes last, its value is both the newest in the buffer and the last one delivered.
TEST(SubjectThreads, BehaviorSubjectValueMatchesWhatObserversSawLast) {
    BehaviorSubject<int> subject(-1);
    SerialRecorder recorder;
    subject.asObservable().subscribe(recorder.handlers());
    std::vector<std::thread> senders;
    for (int sender = 0; sender < kSenders; ++sender) {
        senders.emplace_back([&subject, sender] {
            for (int i = 0; i < kPerSender; ++i) {
                subject.onNext(sender * kPerSender + i);
            }
        });
    }
    for (auto& thread : senders) {
        thread.join();
    }
    EXPECT_FALSE(recorder.overlapped);
    // The extra one is the seed -1, received on subscribing: 4 * 2000 + 1 = 8001.
    EXPECT_EQ(recorder.values.size(), static_cast<std::size_t>(kSenders * kPerSender + 1));
    EXPECT_EQ(recorder.values.back(), subject.value());
}

}  // namespace
}  // namespace rx
