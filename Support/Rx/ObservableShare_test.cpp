/*
 * Checks how share() lets several subscribers use one connection to a source: when it connects,
 * what a late subscriber is replayed, and when the connection ends. All tests but the last push
 * values by hand through the fixture's subject, count connections in a subscribe hook and compare
 * the recorded events as strings. The last one runs a periodic timer on virtual time, so it moves
 * only when the test advances the clock.
 */
#include <gtest/gtest.h>

#include <memory>

#include "Support/Dispatch/Deterministic.h"
#include "Support/Rx/DisposeBag.h"
#include "Support/Rx/Observable.h"
#include "Support/Rx/PublishSubject.h"
#include "Support/Rx/SerialDispatchQueueScheduler.h"
#include "Support/Rx/Testing/EventRecorder.h"
#include "Support/Rx/Timer.h"

namespace rx {
namespace {

using test::EventRecorder;
using test::Events;

// A subject-backed source that counts its connections and knows whether one is live.
class ShareFixture : public ::testing::Test {
protected:
    // The count rises on subscription, not when this is called, so below a share() it counts
    // upstream connections rather than subscribers. The hook captures this, so the observable must
    // not be subscribed after the fixture is gone.
    Observable<int> source() {
        return subject.asObservable().doOnSubscribe([this] { ++connections; });
    }

    PublishSubject<int> subject;
    int connections = 0;
    EventRecorder<int> first;
    EventRecorder<int> second;
    EventRecorder<int> third;
    // Declared last so that it is destroyed first, while the recorders and the subject still
    // exist.
    DisposeBag bag;  // ends what a test leaves subscribed
};

TEST_F(ShareFixture, ShareConnectsOnceAndReplaysNothing) {
    auto shared = source().share();
    Disposable a = first.subscribe(shared);
    subject.onNext(1);
    Disposable b = second.subscribe(shared);
    subject.onNext(2);
    EXPECT_EQ(connections, 1);
    EXPECT_EQ(first.events(), (Events{"1", "2"}));
    EXPECT_EQ(second.events(), (Events{"2"}));

    // One of two subscribers leaving must keep the connection; only the second departure drops it.
    a.dispose();
    EXPECT_TRUE(subject.hasObservers());
    b.dispose();
    EXPECT_FALSE(subject.hasObservers());

    third.subscribe(shared).disposed(bag);
    EXPECT_EQ(connections, 2);
}

TEST_F(ShareFixture, ReplayWhileConnectedForgetsTheValueWhenTheLastSubscriberLeaves) {
    auto shared = source().share(1, SubjectLifetimeScope::whileConnected);
    Disposable a = first.subscribe(shared);
    subject.onNext(1);
    subject.onNext(2);
    Disposable b = second.subscribe(shared);
    EXPECT_EQ(second.events(), (Events{"2"}));

    a.dispose();
    b.dispose();
    EXPECT_FALSE(subject.hasObservers());
    third.subscribe(shared).disposed(bag);
    // The 2 that second was replayed is gone, because the replay buffer went with the connection.
    EXPECT_EQ(third.events(), Events{});
    EXPECT_EQ(connections, 2);
    subject.onNext(3);
    EXPECT_EQ(third.events(), (Events{"3"}));
}

TEST_F(ShareFixture, ReplayForeverKeepsTheValueAcrossReconnections) {
    auto shared = source().share(1, SubjectLifetimeScope::forever);
    Disposable a = first.subscribe(shared);
    subject.onNext(1);
    a.dispose();
    EXPECT_FALSE(subject.hasObservers());

    // The kept 1 arrives at once, yet the source is also connected again, since it had not ended.
    second.subscribe(shared).disposed(bag);
    EXPECT_EQ(second.events(), (Events{"1"}));
    EXPECT_EQ(connections, 2);
    subject.onNext(2);
    EXPECT_EQ(second.events(), (Events{"1", "2"}));
}

TEST_F(ShareFixture, ReplayOfTwoKeepsTheLastTwo) {
    auto shared = source().share(2, SubjectLifetimeScope::whileConnected);
    first.subscribe(shared).disposed(bag);
    subject.onNext(1);
    subject.onNext(2);
    subject.onNext(3);
    // With room for two values, 3 has pushed out 1 by now.
    second.subscribe(shared).disposed(bag);
    EXPECT_EQ(second.events(), (Events{"2", "3"}));
}

TEST_F(ShareFixture, WhileConnectedStartsAnewAfterTheSourceEnded) {
    auto shared = source().share(1, SubjectLifetimeScope::whileConnected);
    first.subscribe(shared).disposed(bag);
    subject.onNext(1);
    subject.onCompleted();
    EXPECT_EQ(first.events(), (Events{"1", "completed"}));

    // The subject is finished, so the new connection only hears its completion.
    second.subscribe(shared).disposed(bag);
    // Completion alone ended the first connection; the first subscription was never disposed by
    // hand.
    EXPECT_EQ(connections, 2);
    EXPECT_EQ(second.events(), (Events{"completed"}));
}

TEST_F(ShareFixture, ForeverReplaysTheEndToLaterSubscribersWithoutReconnecting) {
    auto shared = source().share(1, SubjectLifetimeScope::forever);
    first.subscribe(shared).disposed(bag);
    subject.onNext(1);
    subject.onCompleted();
    second.subscribe(shared).disposed(bag);
    EXPECT_EQ(connections, 1);
    EXPECT_EQ(second.events(), (Events{"1", "completed"}));
}

TEST_F(ShareFixture, SubscribingFromInsideAHandlerGetsTheReplayThenNewValues) {
    auto shared = source().share(1, SubjectLifetimeScope::whileConnected);
    first.subscribe(shared).disposed(bag);
    subject.onNext(1);
    // A subscriber that joins from inside another subscriber's handler.
    Disposable inner;
    // The replayed 1 arrives during this subscribe call, so the handler has already set inner when
    // the next line hands it to the bag. take(1) then ends the outer subscription.
    shared.take(1).subscribe([&](int) { inner = second.subscribe(shared); });
    inner.disposed(bag);
    subject.onNext(2);
    EXPECT_EQ(second.events(), (Events{"1", "2"}));
}

// A periodically refreshed stream shared with a replay of its latest value while anyone watches: one
// run for all watchers; the run (and its timer) stops with the last watcher; a new watcher starts a
// fresh run instead of seeing the old value.
TEST(ShareOnVirtualTime, APeriodicRunLivesOnlyWhileSomeoneWatches) {
    dispatch::DeterministicScope scope;
    auto scheduler = SerialDispatchQueueScheduler::make("images");
    int captures = 0;
    // The counter sits above share(), so it rises once per tick however many watch: with two
    // watchers, the tick at five seconds takes it from 1 to 2, not 3.
    auto images = timer(dispatch::Duration::zero(), dispatch::seconds(5), scheduler)
                      .map([&captures](std::int64_t) { return ++captures; })
                      .share(1, SubjectLifetimeScope::whileConnected);

    EventRecorder<int> first;
    Disposable a = first.subscribe(images);
    dispatch::runUntilIdle();
    EXPECT_EQ(first.events(), (Events{"1"}));

    EventRecorder<int> second;
    Disposable b = second.subscribe(images);
    EXPECT_EQ(second.events(), (Events{"1"}));
    dispatch::advance(dispatch::seconds(5));
    EXPECT_EQ(captures, 2);
    EXPECT_EQ(second.events(), (Events{"1", "2"}));

    a.dispose();
    b.dispose();
    // Twenty seconds would hold four more ticks, so an unchanged count shows that the timer
    // stopped.
    dispatch::advance(dispatch::seconds(20));
    EXPECT_EQ(captures, 2);

    EventRecorder<int> third;
    Disposable c = third.subscribe(images);
    // Even the zero-delay first tick goes through the scheduler, so nothing arrives until the
    // queue runs. It then yields 3, because captures outlives each run.
    EXPECT_EQ(third.events(), Events{});
    dispatch::runUntilIdle();
    EXPECT_EQ(third.events(), (Events{"3"}));
    c.dispose();
}

}  // namespace
}  // namespace rx
