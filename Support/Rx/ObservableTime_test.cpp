// Scheduling and time operators, on the dispatch layer's virtual time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Support/Dispatch/Deterministic.h"
#include "Support/Dispatch/Queue.h"
#include "Support/Rx/CurrentThreadScheduler.h"
#include "Support/Rx/DisposeBag.h"
#include "Support/Rx/MainScheduler.h"
#include "Support/Rx/Observable.h"
#include "Support/Rx/PublishSubject.h"
#include "Support/Rx/SerialDispatchQueueScheduler.h"
#include "Support/Rx/Testing/EventRecorder.h"
#include "Support/Rx/Unit.h"

namespace rx {
namespace {

using test::EventRecorder;
using test::Events;
using test::TestError;

// Queued work and timers stand still until a test calls runUntilIdle() or advance(), so checks
// made before that call see only what was delivered inline.
class VirtualTime : public ::testing::Test {
protected:
    // Seconds of virtual time since the test started.
    double elapsed() const { return dispatch::toSeconds(dispatch::now() - start); }

    // Must stay the first member: it is then in force before start reads the clock and the queue
    // is made, and it is destroyed after bag and background.
    dispatch::DeterministicScope scope;
    dispatch::TimePoint start = dispatch::now();
    std::shared_ptr<SerialDispatchQueueScheduler> background =
        SerialDispatchQueueScheduler::make("background");
    DisposeBag bag;  // ends what a test leaves subscribed
};

TEST_F(VirtualTime, ObserveOnDeliversOnTheSchedulerInOrder) {
    PublishSubject<int> subject;
    std::vector<int> seen;
    bool allOnQueue = true;
    subject.asObservable()
        .observeOn(background)
        .subscribe([&](int value) {
            // Combined with the earlier result, so a single delivery off the queue leaves it false
            // for good.
            allOnQueue = allOnQueue && background->queue()->isCurrent();
            seen.push_back(value);
        })
        .disposed(bag);
    subject.onNext(1);
    subject.onNext(2);
    subject.onNext(3);
    // onNext() has only queued the values; the handler may not have run yet.
    EXPECT_TRUE(seen.empty());
    dispatch::runUntilIdle();
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(allOnQueue);
}

TEST_F(VirtualTime, ObserveOnDropsWhatIsQueuedWhenDisposed) {
    PublishSubject<int> subject;
    EventRecorder<int> recorder;
    Disposable subscription = recorder.subscribe(subject.asObservable().observeOn(background));
    subject.onNext(1);
    subscription.dispose();
    // The value was already queued when dispose() came, so running the queue shows that waiting
    // work is dropped too.
    dispatch::runUntilIdle();
    EXPECT_EQ(recorder.events(), Events{});
}

TEST_F(VirtualTime, ObserveOnTheMainSchedulerIsInlineOnTheMainThread) {
    PublishSubject<int> subject;
    EventRecorder<int> recorder;
    recorder.subscribe(subject.asObservable().observeOn(MainScheduler::instance())).disposed(bag);
    subject.onNext(1);
    // Checked without running any queue: the value must have been delivered before onNext()
    // returned.
    EXPECT_EQ(recorder.events(), (Events{"1"}));
}

TEST_F(VirtualTime, ObserveOnTheMainSchedulerHopsFromOtherQueues) {
    PublishSubject<int> subject;
    std::vector<int> seen;
    bool onMain = false;
    subject.asObservable()
        .observeOn(MainScheduler::instance())
        .subscribe([&](int value) {
            onMain = dispatch::isMainThread();
            seen.push_back(value);
        })
        .disposed(bag);
    // The send itself runs on the background queue, so the value cannot be delivered in place.
    // runUntilIdle() then runs both the send and the hop to the main thread.
    background->queue()->async([&] { subject.onNext(1); });
    dispatch::runUntilIdle();
    EXPECT_EQ(seen, (std::vector<int>{1}));
    EXPECT_TRUE(onMain);
}

TEST_F(VirtualTime, ObserveOnTheCurrentThreadSchedulerStaysOnTheDeliveringThread) {
    PublishSubject<int> subject;
    std::string queueSeen;
    subject.asObservable()
        .observeOn(CurrentThreadScheduler::instance())
        .subscribe([&](int) { queueSeen = dispatch::currentQueueLabel(); })
        .disposed(bag);
    background->queue()->async([&] { subject.onNext(1); });
    dispatch::runUntilIdle();
    // The subscription was made on the test's own thread, but the thread that counts is the one
    // calling onNext().
    EXPECT_EQ(queueSeen, "background");
}

TEST_F(VirtualTime, SubscribeOnRunsTheSubscriptionWorkOnTheScheduler) {
    std::string subscribedOn = "not yet";
    // The closure given to create() runs when somebody subscribes, so the label it stores tells
    // where the subscription work took place.
    auto source = Observable<int>::create([&](const Observer<int>& observer) {
        subscribedOn = dispatch::currentQueueLabel();
        observer.onNext(1);
        return Disposable();
    });
    EventRecorder<int> recorder;
    recorder.subscribe(source.subscribeOn(background));
    EXPECT_EQ(subscribedOn, "not yet");
    dispatch::runUntilIdle();
    EXPECT_EQ(subscribedOn, "background");
    EXPECT_EQ(recorder.events(), (Events{"1"}));
}

TEST_F(VirtualTime, SubscribeOnDisposedBeforeItRanNeverSubscribes) {
    bool subscribed = false;
    auto source = Observable<int>::create([&](const Observer<int>&) {
        subscribed = true;
        return Disposable();
    });
    // dispose() comes while the subscription work is still waiting on the queue, which is the only
    // moment at which it can be prevented altogether.
    source.subscribeOn(background).subscribe().dispose();
    dispatch::runUntilIdle();
    EXPECT_FALSE(subscribed);
}

TEST_F(VirtualTime, DelayShiftsValuesAndCompletionButNotErrors) {
    PublishSubject<int> subject;
    std::vector<std::string> log;
    subject.asObservable()
        .delay(dispatch::seconds(1), background)
        .subscribe([&](int value) { log.push_back(std::to_string(value) + "@" + std::to_string(elapsed())); },
                   [&](const Error&) { log.push_back("error@" + std::to_string(elapsed())); },
                   [&] { log.push_back("completed@" + std::to_string(elapsed())); });

    // Value 1 is sent at 0 and due at 1.0; value 2 is sent at 0.5 and due at 1.5. The clock stands
    // at 1.25 for the first check, so only value 1 has been logged.
    subject.onNext(1);
    dispatch::advance(dispatch::seconds(0.5));
    subject.onNext(2);
    dispatch::advance(dispatch::seconds(0.75));
    EXPECT_EQ(log, (std::vector<std::string>{"1@" + std::to_string(1.0)}));
    dispatch::advance(dispatch::seconds(1));
    // The clock now stands at 2.25, yet the entry says 1.5: during advance() a handler sees the
    // time at which its work was due.
    EXPECT_EQ(log.back(), "2@" + std::to_string(1.5));

    // Value 3 would be due at 3.25, but the error sent at 2.25 overtakes it without delay.
    // Advancing to 7.25 shows that 3 was dropped, so the log keeps its three entries.
    subject.onNext(3);
    subject.onError(makeError(TestError::boom));
    EXPECT_EQ(log.back(), "error@" + std::to_string(2.25));
    dispatch::advance(dispatch::seconds(5));
    EXPECT_EQ(log.size(), 3u);
}

TEST_F(VirtualTime, DelayedCompletionComesAfterTheDelayedValues) {
    EventRecorder<int> recorder;
    // from() sends both values and the completion during subscribe(), so all three are due at 2.0.
    // Nothing shows at 1.9, and the last 0.1 brings them in their original order.
    recorder.subscribe(Observable<int>::from({1, 2}).delay(dispatch::seconds(2), background));
    dispatch::advance(dispatch::seconds(1.9));
    EXPECT_EQ(recorder.events(), Events{});
    dispatch::advance(dispatch::seconds(0.1));
    EXPECT_EQ(recorder.events(), (Events{"1", "2", "completed"}));
}

TEST_F(VirtualTime, DisposingADelayDropsWhatIsWaiting) {
    EventRecorder<int> recorder;
    Disposable subscription =
        recorder.subscribe(Observable<int>::just(1).delay(dispatch::seconds(1), background));
    // just() has already sent its value and completed, so both are waiting in the delay and both
    // must be dropped.
    subscription.dispose();
    dispatch::advance(dispatch::seconds(2));
    EXPECT_EQ(recorder.events(), Events{});
}

TEST_F(VirtualTime, SamplePassesTheNewestValueSinceThePreviousTick) {
    PublishSubject<int> source;
    PublishSubject<Unit> ticks;
    EventRecorder<int> recorder;
    recorder.subscribe(source.asObservable().sample(ticks));
    ticks.onNext(unit);  // nothing yet
    source.onNext(1);
    source.onNext(2);
    ticks.onNext(unit);
    ticks.onNext(unit);  // nothing new since
    source.onNext(3);
    // The completion does not pass at once. It waits with the unsampled 3 for the next tick, so
    // ending the source loses no value.
    source.onCompleted();
    EXPECT_EQ(recorder.events(), (Events{"2"}));
    ticks.onNext(unit);  // the value before the end, then the end
    EXPECT_EQ(recorder.events(), (Events{"2", "3", "completed"}));
}

TEST_F(VirtualTime, SampleOnATimer) {
    PublishSubject<int> source;
    EventRecorder<int> recorder;
    auto ticks = Observable<int>::create([this](const Observer<int>& observer) {
        // Returning the timer's Disposable ties the timer to the subscription. The observer is
        // copied into the callback because the timer goes on after this closure has returned.
        return background->schedulePeriodic(dispatch::seconds(1), dispatch::seconds(1),
                                            [observer] { observer.onNext(0); });
    });
    // Neither the source nor the ticks complete, so the bag is what ends the timer.
    recorder.subscribe(source.asObservable().sample(ticks)).disposed(bag);
    source.onNext(1);
    dispatch::advance(dispatch::seconds(1));
    source.onNext(2);
    source.onNext(3);
    // The tick at 2 seconds passes 3, which has replaced 2, and the tick at 3 seconds finds
    // nothing new.
    dispatch::advance(dispatch::seconds(2));
    EXPECT_EQ(recorder.events(), (Events{"1", "3"}));
}

}  // namespace
}  // namespace rx
