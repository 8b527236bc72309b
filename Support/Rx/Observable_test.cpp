/*
 * Checks the stream operators on a single thread, where everything is delivered inside the
 * subscribe() or onNext() call and can be compared right afterwards. Some sources send during
 * subscription, such as just() and from(); others are PublishSubjects that a test drives step by
 * step, and whose hasObservers() shows whether a chain has let go of its source. An EventRecorder
 * turns what arrives into strings such as "1", "error:boom" and "completed", so order and ending
 * are compared together. Operators with a fixed result run from one table, amb runs from another
 * that acts on two live subjects, and disposal, reentrancy and switching have tests of their own.
 */
#include "Support/Rx/Observable.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Support/Rx/PublishSubject.h"
#include "Support/Rx/Single.h"
#include "Support/Rx/Testing/EventRecorder.h"

namespace rx {
namespace {

// The forms over a list are free functions: as members, `one.merge({two, three})` compiled, called
// the list form and dropped `one`. Checked when compiled.
template <class O>
concept CombinesAListThroughAStream = requires(O one, O two) {
    // The blocks are joined with ||, so a single list form that compiles as a member makes the
    // whole concept true.
    one.merge({two, two});
}
|| requires(O one, O two) {
    one.concat({two, two});
}
|| requires(O one, O two) {
    one.amb({two, two});
}
|| requires(O one, O two) {
    // The free functions' own names are tried too, because a static member of that name could also
    // be called through an object and would ignore it.
    one.mergeAll({two, two});
}
|| requires(O one, O two) {
    one.concatAll({two, two});
}
|| requires(O one, O two) {
    one.ambAll({two, two});
};
// The stream type comes in as a template parameter, so a call that does not compile makes the
// concept false instead of stopping the build. The build stops only when one of the calls does
// compile.
static_assert(!CombinesAListThroughAStream<Observable<int>>);

TEST(ObservableCombining, TheListFormsTakeEveryStreamOfTheList) {
    std::vector<int> merged;
    mergeAll({Observable<int>::just(1), Observable<int>::just(2), Observable<int>::just(3)})
        .subscribe([&](int value) { merged.push_back(value); });
    EXPECT_EQ(merged, (std::vector<int>{1, 2, 3}));
    std::vector<int> concatenated;
    // The two-stream form stays a member and must keep the stream it is called on; if that were
    // dropped, the result would be 2 alone.
    Observable<int>::just(1).concat(Observable<int>::just(2)).subscribe([&](int value) {
        concatenated.push_back(value);
    });
    EXPECT_EQ(concatenated, (std::vector<int>{1, 2}));
}

using test::EventRecorder;
using test::Events;
using test::TestError;

// Sends 1 to 4 and completes, all during subscribe(), which is why table cases built on it can
// expect a whole event list.
Observable<int> numbers() {
    return Observable<int>::from({1, 2, 3, 4});
}

Observable<int> failing() {
    return Observable<int>::error(makeError(TestError::boom));
}

// One row of the table. make is a function so that the stream is built inside the running test and
// not while the table is set up. name becomes part of the test's name, so it must be unique and
// hold only letters, digits and underscores.
struct OperatorCase {
    std::string name;
    std::function<Observable<int>()> make;
    // The complete record, including the terminal event; an empty list means that nothing at all
    // may arrive.
    Events expected;
};

// Tests are listed by name, never by the bytes of their parameter.
void PrintTo(const OperatorCase& c, std::ostream* os) {
    *os << c.name;
}

class SynchronousOperators : public ::testing::TestWithParam<OperatorCase> {};

TEST_P(SynchronousOperators, DeliverTheExpectedEvents) {
    EventRecorder<int> recorder;
    // No waiting is needed, as these sources do all their sending before subscribe() returns.
    recorder.subscribe(GetParam().make());
    EXPECT_EQ(recorder.events(), GetParam().expected);
}

// A new operator with a fixed, synchronous result needs only a row here. The function passed last
// names each test after its row, so a failure points to the operator.
INSTANTIATE_TEST_SUITE_P(
    Observable,
    SynchronousOperators,
    ::testing::Values(
        OperatorCase{"just", [] { return Observable<int>::just(7); }, {"7", "completed"}},
        OperatorCase{"empty", [] { return Observable<int>::empty(); }, {"completed"}},
        OperatorCase{"never", [] { return Observable<int>::never(); }, {}},
        OperatorCase{"error", [] { return failing(); }, {"error:boom"}},
        OperatorCase{"map",
                     [] { return numbers().map([](int x) { return x * 10; }); },
                     {"10", "20", "30", "40", "completed"}},
        OperatorCase{"filter",
                     [] { return numbers().filter([](int x) { return x % 2 == 0; }); },
                     {"2", "4", "completed"}},
        OperatorCase{"compactMap",
                     [] {
                         // An empty optional drops the value: 1 and 3 are odd and pass, while 2
                         // and 4 give nullopt.
                         return numbers().compactMap(
                             [](int x) { return x % 2 == 1 ? std::optional<int>(x) : std::nullopt; });
                     },
                     {"1", "3", "completed"}},
        OperatorCase{"scan",
                     [] { return numbers().scan(0, [](int total, int x) { return total + x; }); },
                     {"1", "3", "6", "10", "completed"}},
        OperatorCase{"take", [] { return numbers().take(2); }, {"1", "2", "completed"}},
        OperatorCase{"takeZero", [] { return numbers().take(0); }, {"completed"}},
        OperatorCase{"takeMoreThanThere",
                     [] { return numbers().take(9); },
                     {"1", "2", "3", "4", "completed"}},
        OperatorCase{"skip", [] { return numbers().skip(3); }, {"4", "completed"}},
        OperatorCase{"distinctUntilChanged",
                     [] {
                         // Each value is compared with the one before it, not with all earlier
                         // ones, so the last 1 passes again because it follows a 2.
                         return Observable<int>::from({1, 1, 2, 2, 2, 1}).distinctUntilChanged();
                     },
                     {"1", "2", "1", "completed"}},
        OperatorCase{"startWith",
                     [] { return Observable<int>::just(1).startWith(-1, 0); },
                     {"-1", "0", "1", "completed"}},
        OperatorCase{"concat",
                     [] { return numbers().take(1).concat(Observable<int>::just(9)); },
                     {"1", "9", "completed"}},
        OperatorCase{"concatStopsAtAnError",
                     [] { return failing().concat(Observable<int>::just(9)); },
                     {"error:boom"}},
        OperatorCase{"merge",
                     [] {
                         // The first source sends everything and completes as it is subscribed to,
                         // before the second gets its turn, so even a merge has a fixed order: 1,
                         // 2, 9.
                         return mergeAll({numbers().take(2), Observable<int>::just(9)});
                     },
                     {"1", "2", "9", "completed"}},
        OperatorCase{"flatMap",
                     [] {
                         // Each inner stream runs to its end while the outer value is being
                         // handled, so 1 and 10 are out before 2 is taken up.
                         return numbers().take(2).flatMap([](int x) {
                             return Observable<int>::from({x, x * 10});
                         });
                     },
                     {"1", "10", "2", "20", "completed"}},
        OperatorCase{"flatMapOfSingles",
                     [] { return numbers().take(2).flatMap([](int x) { return Single<int>::just(-x); }); },
                     {"-1", "-2", "completed"}},
        OperatorCase{"flatMapLatest",
                     [] {
                         // The result equals that of flatMap because each inner stream has
                         // finished before the next outer value could replace it. The difference
                         // needs live inner streams, which SwitchingFixture provides.
                         return numbers().take(2).flatMapLatest([](int x) {
                             return Observable<int>::from({x, x * 10});
                         });
                     },
                     {"1", "10", "2", "20", "completed"}},
        OperatorCase{"amb",
                     [] { return Observable<int>::just(1).amb(Observable<int>::just(2)); },
                     {"1", "completed"}},
        OperatorCase{"catchErrorJustReturn",
                     [] { return Observable<int>::just(1).concat(failing()).catchErrorJustReturn(7); },
                     {"1", "7", "completed"}},
        OperatorCase{"catchErrorNotNeeded",
                     [] { return Observable<int>::just(1).catchErrorJustReturn(7); },
                     {"1", "completed"}},
        OperatorCase{"asSingle",
                     [] { return Observable<int>::just(5).asSingle().asObservable(); },
                     {"5", "completed"}},
        OperatorCase{"asSingleOfNothing",
                     [] { return Observable<int>::empty().asSingle().asObservable(); },
                     {"error:noElements"}},
        OperatorCase{"asSingleOfTwo",
                     [] { return numbers().asSingle().asObservable(); },
                     {"error:moreThanOneElement"}},
        OperatorCase{
            "firstOfSome",
            [] { return numbers().first().asObservable().map([](std::optional<int> v) { return *v; }); },
            {"1", "completed"}},
        OperatorCase{"firstOfNone",
                     [] {
                         // Unlike asSingle(), first() treats an empty stream as a result and gives
                         // an empty optional, which value_or() turns into a visible -1.
                         return Observable<int>::empty().first().asObservable().map(
                             [](std::optional<int> v) { return v.value_or(-1); });
                     },
                     {"-1", "completed"}}),
    [](const auto& info) { return info.param.name; });

TEST(Observable, OperatorsTakeMemberPointers) {
    struct Window {
        std::string title;
        bool isVisible() const { return !title.empty(); }
    };
    std::vector<std::string> titles;
    // filter gets a pointer to a member function and map a pointer to a data member. The window
    // with the empty title is not visible, so two titles remain.
    Observable<Window>::from({Window{"Inbox"}, Window{""}, Window{"Notes"}})
        .filter(&Window::isVisible)
        .map(&Window::title)
        .subscribe([&](const std::string& title) { titles.push_back(title); });
    EXPECT_EQ(titles, (std::vector<std::string>{"Inbox", "Notes"}));
}

TEST(Observable, DeferredMakesTheStreamAnewForEverySubscription) {
    int made = 0;
    // The counter rises inside the factory, so the value tells which call made the stream: 1 for
    // the first subscriber and 2 for the second. A stream made once and reused would give 1 to
    // both.
    auto deferred = Observable<int>::deferred([&made] { return Observable<int>::just(++made); });
    EventRecorder<int> first;
    EventRecorder<int> second;
    first.subscribe(deferred);
    second.subscribe(deferred);
    EXPECT_EQ(first.events(), (Events{"1", "completed"}));
    EXPECT_EQ(second.events(), (Events{"2", "completed"}));
}

TEST(Observable, NothingArrivesAfterATerminalEvent) {
    // Breaks the contract on purpose by sending three more events after the completion. The guard
    // has to sit between the producer and the handlers, since the closure itself does not stop.
    auto unruly = Observable<int>::create([](const Observer<int>& observer) {
        observer.onNext(1);
        observer.onCompleted();
        observer.onNext(2);
        observer.onError(makeError(TestError::boom));
        observer.onCompleted();
        return Disposable();
    });
    EventRecorder<int> recorder;
    recorder.subscribe(unruly);
    EXPECT_EQ(recorder.events(), (Events{"1", "completed"}));
}

TEST(Observable, DisposeStopsDeliveryAndEndsTheProducer) {
    PublishSubject<int> subject;
    bool producerEnded = false;
    auto source = subject.asObservable().doOnDispose([&] { producerEnded = true; });
    EventRecorder<int> recorder;
    int disposedCalls = 0;
    // Starts from the recorder's handlers and adds onDisposed, so that a single subscription both
    // records events and counts its own end.
    Handlers<int> handlers = recorder.handlers();
    handlers.onDisposed = [&] { ++disposedCalls; };
    Disposable subscription = source.subscribe(handlers);

    subject.onNext(1);
    subscription.dispose();
    // A second dispose() must do nothing; if it ran the end handler again, disposedCalls would be
    // 2.
    subscription.dispose();
    subject.onNext(2);
    // A completion sent after dispose() must be ignored like a value, so the record stays at "1".
    subject.onCompleted();

    EXPECT_EQ(recorder.events(), (Events{"1"}));
    EXPECT_TRUE(producerEnded);
    EXPECT_FALSE(subject.hasObservers());
    EXPECT_EQ(disposedCalls, 1);
    EXPECT_TRUE(subscription.isDisposed());
}

TEST(Observable, ATerminalEventEndsTheSubscription) {
    PublishSubject<int> subject;
    bool producerEnded = false;
    int disposedCalls = 0;
    Disposable subscription = subject.asObservable()
                                  .doOnDispose([&] { producerEnded = true; })
                                  .subscribe({
                                      .onDisposed = [&] { ++disposedCalls; },
                                  });
    subject.onCompleted();
    EXPECT_TRUE(producerEnded);
    // Nothing calls dispose() in this test: the completion alone must release the producer, mark
    // the handle as disposed and run onDisposed once.
    EXPECT_TRUE(subscription.isDisposed());
    EXPECT_EQ(disposedCalls, 1);
}

TEST(Observable, TakeDisposesTheSourceOnceItHasEnough) {
    PublishSubject<int> subject;
    EventRecorder<int> recorder;
    recorder.subscribe(subject.asObservable().take(2));
    subject.onNext(1);
    EXPECT_TRUE(subject.hasObservers());
    subject.onNext(2);
    // The source is let go during the second value and not when a third arrives, which might never
    // happen.
    EXPECT_FALSE(subject.hasObservers());
    subject.onNext(3);
    // The subject never completes, so the "completed" in this list comes from take itself.
    EXPECT_EQ(recorder.events(), (Events{"1", "2", "completed"}));
}

TEST(Observable, TakeStopsAnEndlessSynchronousSource) {
    int produced = 0;
    auto endless = Observable<int>::create([&produced](const Observer<int>& observer) {
        // The source sends from inside subscribe(), before the caller holds a handle to dispose
        // of. This flag is the only way out of the loop, and the test would hang if take did not
        // set it.
        while (!observer.isDisposed()) {
            observer.onNext(++produced);
        }
        return Disposable();
    });
    EventRecorder<int> recorder;
    recorder.subscribe(endless.take(3));
    EXPECT_EQ(recorder.events(), (Events{"1", "2", "3", "completed"}));
    // A count of 4 would mean that the flag was set only after the third onNext() had returned and
    // the source had gone round once more.
    EXPECT_EQ(produced, 3);
}

// A handler that sends into the stream it listens to sees that event after it returns, not nested.
TEST(Observable, ReentrantEventsAreQueuedNotNested) {
    PublishSubject<int> subject;
    std::vector<std::string> log;
    subject.asObservable().subscribe([&](int value) {
        log.push_back("enter " + std::to_string(value));
        if (value == 1) {
            // Returns before 2 has been handled. Nested delivery would log enter 1, enter 2, leave
            // 2, leave 1. The test for 1 keeps the handler from sending again when 2 arrives.
            subject.onNext(2);
        }
        log.push_back("leave " + std::to_string(value));
    });
    subject.onNext(1);
    EXPECT_EQ(log, (std::vector<std::string>{"enter 1", "leave 1", "enter 2", "leave 2"}));
}

TEST(Observable, ASubscriptionThatDisposesItselfHearsNothingMore) {
    PublishSubject<int> subject;
    std::vector<int> seen;
    // Declared before it is assigned, because the handler captures it by reference and disposes of
    // it. That works because the subject sends nothing during subscribe(), so the handler first
    // runs after the assignment.
    Disposable subscription;
    subscription = subject.asObservable().subscribe([&](int value) {
        seen.push_back(value);
        subject.onNext(value + 1);  // queued behind this call
        // At this point 2 is queued behind the running call, so the dispose has to discard what is
        // already waiting as well as later sends such as 5.
        subscription.dispose();
    });
    subject.onNext(1);
    subject.onNext(5);
    EXPECT_EQ(seen, (std::vector<int>{1}));
}

// Sets up live streams for the switching and merging tests. A value sent on outer is used as an
// index into inners, so only 0 and 1 are valid.
class SwitchingFixture : public ::testing::Test {
protected:
    PublishSubject<int> outer;
    std::vector<PublishSubject<int>> inners{PublishSubject<int>(), PublishSubject<int>()};
    EventRecorder<int> recorder;
};

TEST_F(SwitchingFixture, FlatMapLatestFollowsOnlyTheLatestInnerStream) {
    recorder.subscribe(
        outer.asObservable().flatMapLatest([this](int i) { return inners[i].asObservable(); }));
    outer.onNext(0);
    inners[0].onNext(1);
    outer.onNext(1);
    // The switch releases the old stream at once, without waiting for it to send again.
    EXPECT_FALSE(inners[0].hasObservers());
    inners[0].onNext(2);
    inners[1].onNext(3);
    // A replaced stream's completion must not count towards the end of the result.
    inners[0].onCompleted();
    EXPECT_EQ(recorder.events(), (Events{"1", "3"}));

    outer.onCompleted();  // the latest inner stream is still running
    EXPECT_EQ(recorder.events(), (Events{"1", "3"}));
    inners[1].onNext(4);
    // Both conditions now hold, as the outer stream has ended and so has the latest inner one;
    // either of them alone leaves the result open.
    inners[1].onCompleted();
    EXPECT_EQ(recorder.events(), (Events{"1", "3", "4", "completed"}));
}

TEST_F(SwitchingFixture, SwitchLatestFollowsTheLatestStreamAndPassesItsError) {
    // Carries the streams themselves as values, so nothing has to be mapped from an index.
    PublishSubject<Observable<int>> streams;
    recorder.subscribe(streams.asObservable().switchLatest());
    streams.onNext(inners[0].asObservable());
    streams.onNext(inners[1].asObservable());
    // Uses a different error from the one expected, so a leak from the replaced stream would show
    // up as "error:other".
    inners[0].onError(makeError(TestError::other));
    inners[1].onNext(1);
    inners[1].onError(makeError(TestError::boom));
    EXPECT_EQ(recorder.events(), (Events{"1", "error:boom"}));
}

TEST_F(SwitchingFixture, FlatMapMergesAndCompletesWhenEveryStreamHas) {
    recorder.subscribe(outer.asObservable().flatMap([this](int i) { return inners[i].asObservable(); }));
    outer.onNext(0);
    outer.onNext(1);
    // Sent on the second stream first: a merge passes values in the order they are sent, not in
    // the order the streams were subscribed to.
    inners[1].onNext(10);
    inners[0].onNext(1);
    outer.onCompleted();
    inners[0].onCompleted();
    // The outer stream and one inner stream have ended, but inners[1] is still live, so there is
    // no "completed" yet. It takes the end of all three.
    EXPECT_EQ(recorder.events(), (Events{"10", "1"}));
    inners[1].onNext(11);
    inners[1].onCompleted();
    EXPECT_EQ(recorder.events(), (Events{"10", "1", "11", "completed"}));
}

TEST_F(SwitchingFixture, FlatMapEndsEverythingOnAnInnerError) {
    recorder.subscribe(outer.asObservable().flatMap([this](int i) { return inners[i].asObservable(); }));
    outer.onNext(0);
    outer.onNext(1);
    inners[0].onError(makeError(TestError::boom));
    // The error arrived through inners[0], yet the outer stream and the other inner one must be
    // released as well, or they would keep feeding a finished result.
    EXPECT_FALSE(outer.hasObservers());
    EXPECT_FALSE(inners[1].hasObservers());
    EXPECT_EQ(recorder.events(), (Events{"error:boom"}));
}

// One row of the amb table. act receives both live subjects after the subscription has been made,
// so it decides which one sends first.
struct AmbCase {
    std::string name;
    std::function<void(PublishSubject<int>& first, PublishSubject<int>& second)> act;
    Events expected;
};

// Tests are listed by name, never by the bytes of their parameter.
void PrintTo(const AmbCase& c, std::ostream* os) {
    *os << c.name;
}

class Amb : public ::testing::TestWithParam<AmbCase> {};

TEST_P(Amb, TheFirstSourceToSendAnythingWinsAndTheOtherIsDropped) {
    PublishSubject<int> first;
    PublishSubject<int> second;
    EventRecorder<int> recorder;
    Disposable subscription = recorder.subscribe(first.asObservable().amb(second.asObservable()));
    GetParam().act(first, second);
    EXPECT_EQ(recorder.events(), GetParam().expected);
    // Needed for the row that ends without a terminal event, where the winner is still subscribed.
    subscription.dispose();
}

INSTANTIATE_TEST_SUITE_P(Observable,
                         Amb,
                         ::testing::Values(AmbCase{"secondByValue",
                                                   [](auto& first, auto& second) {
                                                       second.onNext(2);
                                                       // The loser is let go as soon as the other stream
                                                       // sends, before it has sent anything itself, so the
                                                       // 1 below has no one to reach.
                                                       EXPECT_FALSE(first.hasObservers());
                                                       first.onNext(1);
                                                       second.onNext(3);
                                                   },
                                                   {"2", "3"}},
                                           AmbCase{"firstByError",
                                                   [](auto& first, auto& second) {
                                                       // An error counts as a first event: the failing
                                                       // stream wins and amb does not fall back to the
                                                       // other one.
                                                       first.onError(makeError(TestError::boom));
                                                       second.onNext(2);
                                                   },
                                                   {"error:boom"}},
                                           AmbCase{"secondByCompletion",
                                                   [](auto& first, auto& second) {
                                                       // A completion wins too, so the result ends empty
                                                       // even though the other stream had a value to send.
                                                       second.onCompleted();
                                                       first.onNext(1);
                                                   },
                                                   {"completed"}}),
                         [](const auto& info) { return info.param.name; });

TEST(Observable, CatchErrorContinuesWithTheStreamForThatError) {
    PublishSubject<int> source;
    PublishSubject<int> fallback;
    std::optional<TestError> caught;
    EventRecorder<int> recorder;
    Disposable subscription = recorder.subscribe(source.asObservable().catchError([&](const Error& error) {
        // Turns the general Error back into the enum value, so the check below shows that the
        // handler received the very error the source sent.
        caught = errorCase<TestError>(error);
        return fallback.asObservable();
    }));
    source.onNext(1);
    // The fallback must not be subscribed to in advance; its stream is asked for only once the
    // source has failed.
    EXPECT_FALSE(fallback.hasObservers());
    source.onError(makeError(TestError::other));
    EXPECT_EQ(caught, TestError::other);
    EXPECT_TRUE(fallback.hasObservers());
    fallback.onNext(2);
    subscription.dispose();
    // After the error the fallback has taken the source's place, so disposing of the outer handle
    // must reach it.
    EXPECT_FALSE(fallback.hasObservers());
    EXPECT_EQ(recorder.events(), (Events{"1", "2"}));
}

TEST(Observable, AnErrorOfTheFallbackGoesOn) {
    EventRecorder<int> recorder;
    recorder.subscribe(failing().catchError([](const Error&) {
        // Fails with a different error than the source did, so the record shows that the second
        // failure goes to the subscriber and is not given to the handler again.
        return Observable<int>::just(1).concat(Observable<int>::error(makeError(TestError::other)));
    }));
    EXPECT_EQ(recorder.events(), (Events{"1", "error:other"}));
}

TEST(Observable, ConcatSubscribesEachSourceOnlyAfterThePreviousCompleted) {
    PublishSubject<int> first;
    PublishSubject<int> second;
    EventRecorder<int> recorder;
    recorder.subscribe(first.asObservable().concat(second.asObservable()));
    EXPECT_FALSE(second.hasObservers());
    first.onNext(1);
    first.onCompleted();
    // The second source is subscribed to within the first one's onCompleted() call, so a value
    // sent straight afterwards is not missed.
    EXPECT_TRUE(second.hasObservers());
    second.onNext(2);
    second.onCompleted();
    EXPECT_EQ(recorder.events(), (Events{"1", "2", "completed"}));
}

TEST(Observable, ConcatOfManySynchronousSourcesDoesNotRecurse) {
    // Every source completes while it is being subscribed to. Starting the next one from inside
    // that completion would nest 100000 levels deep and exhaust the stack, so concatAll has to
    // loop instead. Each source sends 1, so the total equals the number of sources that ran.
    std::vector<Observable<int>> sources(100000, Observable<int>::just(1));
    int total = 0;
    bool completed = false;
    concatAll(sources).subscribe([&](int value) { total += value; }, {}, [&] { completed = true; });
    EXPECT_EQ(total, 100000);
    EXPECT_TRUE(completed);
}

TEST(Observable, SideEffectsRunInOrderAroundTheSubscriber) {
    std::vector<std::string> log;
    Observable<int>::just(1)
        .doOnSubscribe([&] { log.push_back("subscribe"); })
        .doOnNext([&](int) { log.push_back("doOnNext"); })
        .doOnCompleted([&] { log.push_back("doOnCompleted"); })
        .doOnDispose([&] { log.push_back("doOnDispose"); })
        .subscribe([&](int) { log.push_back("onNext"); }, {}, [&] { log.push_back("onCompleted"); });
    // Each side effect comes before the subscriber's handler for the same event, and doOnDispose
    // comes last, after the completion has been handled.
    EXPECT_EQ(log, (std::vector<std::string>{"subscribe", "doOnNext", "onNext", "doOnCompleted",
                                             "onCompleted", "doOnDispose"}));
}

TEST(Observable, FeedsASubjectAsAnObserver) {
    PublishSubject<int> target;
    EventRecorder<int> recorder;
    // Subscribed before bind(), because a PublishSubject does not replay and numbers() sends
    // everything at once.
    recorder.subscribe(target.asObservable());
    numbers().take(2).bind(target);
    // bind() passes on the completion as well as the values, so the target has ended after this.
    EXPECT_EQ(recorder.events(), (Events{"1", "2", "completed"}));
}

TEST(Observable, ClosuresAreReleasedWhenTheSubscriptionEnds) {
    auto owner = std::make_shared<int>(0);
    std::weak_ptr<int> weakOwner = owner;
    PublishSubject<int> subject;
    // The closure holds its own copy of the shared pointer. The mapped Observable is a temporary
    // that is gone after this statement, so the subscription is what keeps the closure alive.
    Disposable subscription = subject.asObservable().map([owner](int x) { return x + *owner; }).subscribe();
    owner.reset();
    // With the local pointer reset, the closure's copy is the last owner, which makes weakOwner a
    // probe for whether the closure still exists.
    EXPECT_FALSE(weakOwner.expired());
    subscription.dispose();
    // The handle is still in scope, so dispose() itself must free the closures; waiting for the
    // handle's destruction would be too late.
    EXPECT_TRUE(weakOwner.expired());
}

}  // namespace
}  // namespace rx
