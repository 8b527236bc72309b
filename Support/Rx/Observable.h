#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "Support/Dispatch/Clock.h"
#include "Support/Rx/CompositeDisposable.h"
#include "Support/Rx/Disposable.h"
#include "Support/Rx/Error.h"
#include "Support/Rx/Observer.h"
#include "Support/Rx/Scheduler.h"
#include "Support/Rx/SerialDisposable.h"
#include "Support/Rx/SubjectCore.h"

// Reactive streams: an Observable<T> is a recipe for a stream of values that ends with an error or a
// completion, or never. Nothing runs until it is subscribed; every subscription runs the recipe anew
// (unless shared, see share()). Operators are chained member functions:
//
//     windows.map(&title).filter(notEmpty).observeOn(rx::MainScheduler::instance())
//            .subscribe([weak](const std::string& title) { ... })
//            .disposed(disposeBag);
//
// Guarantees for every subscription: events arrive one at a time, in order, never after a terminal
// event, and not after the subscription's Disposable was disposed (see Sink.h for the exact rule
// across threads). No operator holds a lock while it calls out. A subscription lives until it is
// disposed or its stream ends: keep the Disposable (usually in a DisposeBag).
namespace rx {

template <class T>
class Observable;
template <class T>
Observable<T> mergeAll(std::vector<Observable<T>> sources);
template <class T>
Observable<T> concatAll(std::vector<Observable<T>> sources);
template <class T>
Observable<T> ambAll(std::vector<Observable<T>> sources);
template <class T>
class Single;
template <class T>
class Driver;
class Completable;

// How long share(replay:) keeps its connection and replayed values.
enum class SubjectLifetimeScope {
    // While at least one subscriber is connected. When the last one leaves, the source subscription is
    // disposed and the replayed values forgotten; when the source ends, the next subscriber starts anew.
    whileConnected,
    // The replayed values (and the end of the source) stay for every later subscriber; the source
    // subscription still ends when the last subscriber leaves and starts again with the next one.
    forever,
};

namespace detail {

template <class S>
concept ObservableConvertible = requires(const S& source) {
    source.asObservable();
};

// The element type of anything with asObservable() (Observable, Single, Driver, subjects).
template <class S>
using ElementOf = typename std::decay_t<decltype(std::declval<const S&>().asObservable())>::Element;

template <class T, class R>
Handlers<T> forwardingTo(const Observer<R>& down, std::function<void(const T&)> onNext) {
    return Handlers<T>{std::move(onNext),
                       [down](const Error& error) { down.onError(error); },
                       [down] { down.onCompleted(); },
                       {}};
}

// Counts the inner streams of flatMap/merge: the result completes when the outer stream and every
// inner stream have completed.
struct MergeState {
    void innerStarted() {
        std::lock_guard lock(mutex);
        ++active;
    }
    bool innerCompleted() {
        std::lock_guard lock(mutex);
        return --active == 0 && outerDone;
    }
    bool outerCompleted() {
        std::lock_guard lock(mutex);
        outerDone = true;
        return active == 0;
    }

    std::mutex mutex;
    std::size_t active = 0;
    bool outerDone = false;
    CompositeDisposable inners;
};

// flatMapLatest/switchLatest: only the inner stream of the latest outer value may deliver. The check
// and the queueing happen under one lock, so nothing of a replaced inner stream arrives after the
// switch.
struct SwitchState {
    std::uint64_t begin() {
        std::lock_guard lock(mutex);
        innerActive = true;
        return ++latest;
    }

    template <class U>
    void innerEvent(std::uint64_t id, const Observer<U>& down, Event<U> event) {
        {
            std::lock_guard lock(mutex);
            if (id != latest) {
                return;
            }
            if (event.kind == Event<U>::Kind::completed) {
                innerActive = false;
                if (!outerDone) {
                    return;
                }
            }
            down.sink().post(std::move(event));
        }
        down.sink().drain();
    }

    template <class U>
    void outerEvent(const Observer<U>& down, Event<U> event) {
        {
            std::lock_guard lock(mutex);
            if (event.kind == Event<U>::Kind::completed) {
                outerDone = true;
                if (innerActive) {
                    return;
                }
            }
            down.sink().post(std::move(event));
        }
        down.sink().drain();
    }

    std::mutex mutex;
    std::uint64_t latest = 0;
    bool innerActive = false;
    bool outerDone = false;
    SerialDisposable inner;
};

// amb: the first source to send anything wins; the others are disposed.
struct AmbState {
    explicit AmbState(std::size_t count) : slots(count) {}

    bool decided() {
        std::lock_guard lock(mutex);
        return winner.has_value();
    }
    bool wins(std::size_t index) {
        bool decidedNow = false;
        {
            std::lock_guard lock(mutex);
            if (!winner) {
                winner = index;
                decidedNow = true;
            }
            if (*winner != index) {
                return false;
            }
        }
        if (decidedNow) {
            for (std::size_t i = 0; i < slots.size(); ++i) {
                if (i != index) {
                    slots[i].dispose();
                }
            }
        }
        return true;
    }

    std::mutex mutex;
    std::optional<std::size_t> winner;
    std::vector<SerialDisposable> slots;
};

// concat: subscribes the sources one after the other. A source that completes while it is being
// subscribed does not recurse: the loop below moves on once the subscription is stored.
template <class T>
class ConcatRun : public std::enable_shared_from_this<ConcatRun<T>> {
public:
    ConcatRun(std::shared_ptr<const std::vector<Observable<T>>> sources, Observer<T> down)
        : sources_(std::move(sources)), down_(std::move(down)) {}

    void subscribeNext() {
        {
            std::lock_guard lock(mutex_);
            if (running_) {
                again_ = true;
                return;
            }
            running_ = true;
        }
        for (;;) {
            std::size_t index = 0;
            {
                std::lock_guard lock(mutex_);
                again_ = false;
                index = next_++;
            }
            if (index >= sources_->size()) {
                down_.onCompleted();
                return;
            }
            auto self = this->shared_from_this();
            Observer<T> down = down_;
            current_.set((*sources_)[index].subscribeInner(
                down, Handlers<T>{[down](const T& value) { down.onNext(value); },
                                  [down](const Error& error) { down.onError(error); },
                                  [self] { self->subscribeNext(); },
                                  {}}));
            std::lock_guard lock(mutex_);
            if (!again_) {
                running_ = false;
                return;
            }
        }
    }

    Disposable disposable() const { return current_; }

private:
    std::mutex mutex_;
    std::shared_ptr<const std::vector<Observable<T>>> sources_;
    Observer<T> down_;
    std::size_t next_ = 0;
    bool running_ = false;
    bool again_ = false;
    SerialDisposable current_;
};

// share(): one source subscription (a connection) for all subscribers, with a replay buffer.
template <class T>
class ShareState : public std::enable_shared_from_this<ShareState<T>> {
public:
    ShareState(Observable<T> source, std::size_t replay, SubjectLifetimeScope scope)
        : source_(std::move(source)), replay_(replay), scope_(scope) {}

    Disposable subscribe(const Observer<T>& observer) {
        typename SubjectCore<T>::Batch batch;
        std::shared_ptr<Connection> connection;
        Disposable membership;
        SerialDisposable upstream;
        std::uint64_t run = 0;
        {
            std::lock_guard lock(mutex_);
            if (!current_) {
                current_ = std::make_shared<Connection>(
                    std::make_shared<SubjectCore<T>>(replay_, scope_ == SubjectLifetimeScope::forever));
            }
            connection = current_;
            membership = connection->core->subscribe(observer, batch);
            ++connection->subscribers;
            if (!connection->connected && !connection->core->isTerminated()) {
                connection->connected = true;
                connection->upstream = SerialDisposable();
                upstream = connection->upstream;
                run = ++connection->runs;
            }
        }
        SubjectCore<T>::drain(batch);
        auto self = this->shared_from_this();
        if (run != 0) {
            upstream.set(source_.subscribeDetached(Handlers<T>{
                [self, connection, run](const T& value) { self->on(connection, run, Event<T>::next(value)); },
                [self, connection, run](const Error& error) {
                    self->on(connection, run, Event<T>::failure(error));
                },
                [self, connection, run] { self->on(connection, run, Event<T>::completed()); },
                {}}));
        }
        return Disposables::create([self, connection, membership] {
            membership.dispose();
            self->leave(connection);
        });
    }

private:
    struct Connection {
        explicit Connection(std::shared_ptr<SubjectCore<T>> core) : core(std::move(core)) {}
        std::shared_ptr<SubjectCore<T>> core;
        SerialDisposable upstream;
        std::size_t subscribers = 0;
        std::uint64_t runs = 0;
        bool connected = false;
    };

    void on(const std::shared_ptr<Connection>& connection, std::uint64_t run, const Event<T>& event) {
        typename SubjectCore<T>::Batch batch;
        {
            std::lock_guard lock(mutex_);
            if (!connection->connected || connection->runs != run) {
                return;
            }
            connection->core->post(event, batch);
            if (event.isTerminal()) {
                connection->connected = false;
                if (scope_ == SubjectLifetimeScope::whileConnected && current_ == connection) {
                    current_.reset();
                }
            }
        }
        SubjectCore<T>::drain(batch);
    }

    void leave(const std::shared_ptr<Connection>& connection) {
        Disposable upstream;
        {
            std::lock_guard lock(mutex_);
            if (connection->subscribers > 0) {
                --connection->subscribers;
            }
            if (connection->subscribers > 0) {
                return;
            }
            if (connection->connected) {
                connection->connected = false;
                upstream = connection->upstream;
            }
            if (scope_ == SubjectLifetimeScope::whileConnected && current_ == connection) {
                current_.reset();
            }
        }
        upstream.dispose();
    }

    std::mutex mutex_;
    Observable<T> source_;
    const std::size_t replay_;
    const SubjectLifetimeScope scope_;
    std::shared_ptr<Connection> current_;
};

// observeOn: events are queued and delivered in order by one scheduled action at a time.
template <class T>
class ObserveOnState : public std::enable_shared_from_this<ObserveOnState<T>> {
public:
    ObserveOnState(SchedulerRef scheduler, Observer<T> down)
        : scheduler_(std::move(scheduler)), down_(std::move(down)) {}

    void push(Event<T> event) {
        {
            std::lock_guard lock(mutex_);
            queue_.push_back(std::move(event));
            if (scheduled_) {
                return;
            }
            scheduled_ = true;
        }
        scheduleRun();
    }

    void cancel() {
        Disposable pending;
        {
            std::lock_guard lock(mutex_);
            cancelled_ = true;
            pending = std::exchange(pending_, Disposable());
            queue_.clear();
        }
        pending.dispose();
    }

private:
    void scheduleRun() {
        // May run inline (main scheduler on the main thread, current-thread scheduler).
        Disposable scheduled = scheduler_->schedule([self = this->shared_from_this()] { self->run(); });
        std::lock_guard lock(mutex_);
        if (cancelled_) {
            scheduled.dispose();
        } else if (!scheduled.isDisposed()) {
            pending_ = std::move(scheduled);
        }
    }

    // Delivers what was queued when it started; anything later gets a new scheduled run, so a busy
    // source cannot hold the scheduler forever.
    void run() {
        std::vector<Event<T>> batch;
        {
            std::lock_guard lock(mutex_);
            batch.swap(queue_);
        }
        for (Event<T>& event : batch) {
            if (down_.isDisposed()) {
                break;
            }
            switch (event.kind) {
                case Event<T>::Kind::next:
                    down_.onNext(*event.value);
                    break;
                case Event<T>::Kind::error:
                    down_.onError(event.error);
                    break;
                case Event<T>::Kind::completed:
                    down_.onCompleted();
                    break;
            }
        }
        {
            std::lock_guard lock(mutex_);
            if (queue_.empty() || cancelled_) {
                scheduled_ = false;
                return;
            }
        }
        scheduleRun();
    }

    std::mutex mutex_;
    SchedulerRef scheduler_;
    Observer<T> down_;
    std::vector<Event<T>> queue_;
    bool scheduled_ = false;
    bool cancelled_ = false;
    Disposable pending_;
};

// delay: each next and the completion are delivered `dueTime` after they arrived, in order. An error
// is delivered at once and drops what is still waiting.
template <class T>
class DelayState : public std::enable_shared_from_this<DelayState<T>> {
public:
    DelayState(dispatch::Duration dueTime, SchedulerRef scheduler, Observer<T> down)
        : dueTime_(dueTime), scheduler_(std::move(scheduler)), down_(std::move(down)) {}

    void push(Event<T> event) {
        const dispatch::TimePoint deadline = scheduler_->now() + dueTime_;
        {
            std::lock_guard lock(mutex_);
            queue_.emplace_back(deadline, std::move(event));
            if (armed_) {
                return;
            }
            armed_ = true;
        }
        arm(deadline);
    }

    void fail(const Error& error) {
        {
            std::lock_guard lock(mutex_);
            queue_.clear();
        }
        down_.onError(error);
    }

    Disposable timer() const { return timer_; }

private:
    void arm(dispatch::TimePoint deadline) {
        timer_.set(scheduler_->scheduleAt(deadline, [self = this->shared_from_this()] { self->fire(); }));
    }

    void fire() {
        std::vector<Event<T>> due;
        {
            std::lock_guard lock(mutex_);
            const dispatch::TimePoint now = scheduler_->now();
            while (!queue_.empty() && queue_.front().first <= now) {
                due.push_back(std::move(queue_.front().second));
                queue_.pop_front();
            }
        }
        for (Event<T>& event : due) {
            if (event.kind == Event<T>::Kind::next) {
                down_.onNext(*event.value);
            } else {
                down_.onCompleted();
            }
        }
        dispatch::TimePoint next;
        {
            std::lock_guard lock(mutex_);
            if (queue_.empty()) {
                armed_ = false;
                return;
            }
            next = queue_.front().first;
        }
        arm(next);
    }

    std::mutex mutex_;
    const dispatch::Duration dueTime_;
    SchedulerRef scheduler_;
    Observer<T> down_;
    std::deque<std::pair<dispatch::TimePoint, Event<T>>> queue_;
    bool armed_ = false;
    SerialDisposable timer_;
};

// sample: at each tick of the sampler, the newest value since the previous tick, if there is one.
template <class T>
class SampleState {
public:
    explicit SampleState(Observer<T> down) : down_(std::move(down)) {}

    void store(const T& value) {
        std::lock_guard lock(mutex_);
        latest_ = value;
    }
    void sourceCompleted() {
        std::lock_guard lock(mutex_);
        atEnd_ = true;
    }
    void tick() {
        {
            std::lock_guard lock(mutex_);
            if (latest_) {
                down_.sink().post(Event<T>::next(std::move(*latest_)));
                latest_.reset();
            }
            if (atEnd_) {
                down_.sink().post(Event<T>::completed());
            }
        }
        down_.sink().drain();
    }
    void fail(const Error& error) {
        {
            std::lock_guard lock(mutex_);
            down_.sink().post(Event<T>::failure(error));
        }
        down_.sink().drain();
    }

private:
    std::mutex mutex_;
    Observer<T> down_;
    std::optional<T> latest_;
    bool atEnd_ = false;
};

}  // namespace detail

template <class T>
class Observable {
public:
    using Element = T;
    // The body of create(): starts producing into the observer and returns what ends it.
    using Body = std::function<Disposable(const Observer<T>&)>;

    // ---- Creation

    static Observable create(Body body) { return Observable(std::make_shared<const Body>(std::move(body))); }

    static Observable just(T value) {
        return create([value = std::move(value)](const Observer<T>& observer) {
            observer.onNext(value);
            observer.onCompleted();
            return Disposable();
        });
    }

    static Observable from(std::vector<T> values) {
        auto shared = std::make_shared<const std::vector<T>>(std::move(values));
        return create([shared](const Observer<T>& observer) {
            for (const T& value : *shared) {
                if (observer.isDisposed()) {
                    return Disposable();
                }
                observer.onNext(value);
            }
            observer.onCompleted();
            return Disposable();
        });
    }

    static Observable empty() {
        return create([](const Observer<T>& observer) {
            observer.onCompleted();
            return Disposable();
        });
    }

    static Observable never() {
        return create([](const Observer<T>&) { return Disposable(); });
    }

    static Observable error(Error error) {
        return create([error](const Observer<T>& observer) {
            observer.onError(error);
            return Disposable();
        });
    }

    // Calls `factory` anew for every subscription and subscribes to what it returns.
    static Observable deferred(std::function<Observable()> factory) {
        return create([factory](const Observer<T>& observer) { return factory().subscribeDirect(observer); });
    }

    // ---- Subscribing

    // Designated initialisers read well here: subscribe({.onNext = ..., .onError = ...}).
    Disposable subscribe(Handlers<T> handlers) const { return subscribeWith(std::move(handlers), nullptr); }

    Disposable subscribe(std::function<void(const T&)> onNext = {},
                         std::function<void(const Error&)> onError = {},
                         std::function<void()> onCompleted = {},
                         std::function<void()> onDisposed = {}) const {
        return subscribe(Handlers<T>{std::move(onNext), std::move(onError), std::move(onCompleted),
                                     std::move(onDisposed)});
    }

    // Feeds a subject, a binder or another observer.
    template <ObserverOf<T> O>
    Disposable subscribe(O observer) const {
        return subscribe(Handlers<T>{[observer](const T& value) { observer.onNext(value); },
                                     [observer](const Error& error) { observer.onError(error); },
                                     [observer] { observer.onCompleted(); },
                                     {}});
    }
    template <ObserverOf<T> O>
    Disposable bind(O observer) const {
        return subscribe(std::move(observer));
    }

    Observable asObservable() const { return *this; }

    // ---- Transforming

    template <class F, class R = std::decay_t<std::invoke_result_t<F&, const T&>>>
    Observable<R> map(F transform) const {
        return lift<R>([transform](const Observer<R>& down) {
            return detail::forwardingTo<T>(down, [down, transform](const T& value) mutable {
                down.onNext(std::invoke(transform, value));
            });
        });
    }

    template <class P>
    Observable filter(P predicate) const {
        return lift<T>([predicate](const Observer<T>& down) {
            return detail::forwardingTo<T>(down, [down, predicate](const T& value) mutable {
                if (std::invoke(predicate, value)) {
                    down.onNext(value);
                }
            });
        });
    }

    // `transform` returns an optional; empty results are dropped.
    template <class F, class R = typename std::decay_t<std::invoke_result_t<F&, const T&>>::value_type>
    Observable<R> compactMap(F transform) const {
        return lift<R>([transform](const Observer<R>& down) {
            return detail::forwardingTo<T>(down, [down, transform](const T& value) mutable {
                if (auto result = std::invoke(transform, value)) {
                    down.onNext(std::move(*result));
                }
            });
        });
    }

    // Each value becomes a stream (Observable, Single, anything with asObservable()); the values of all
    // of them are merged. Completes when this stream and every inner stream have completed.
    template <class F, class U = detail::ElementOf<std::invoke_result_t<F&, const T&>>>
    Observable<U> flatMap(F selector) const {
        return Observable<U>::create([source = *this, selector](const Observer<U>& down) {
            auto state = std::make_shared<detail::MergeState>();
            Handlers<T> outer;
            outer.onNext = [down, selector, state](const T& value) mutable {
                Observable<U> inner = std::invoke(selector, value).asObservable();
                state->innerStarted();
                SerialDisposable slot;
                const CompositeDisposable::Key key = state->inners.add(slot);
                slot.set(inner.subscribeInner(down,
                                              Handlers<U>{[down](const U& element) { down.onNext(element); },
                                                          [down](const Error& error) { down.onError(error); },
                                                          [down, state, key] {
                                                              state->inners.remove(key);
                                                              if (state->innerCompleted()) {
                                                                  down.onCompleted();
                                                              }
                                                          },
                                                          {}}));
            };
            outer.onError = [down](const Error& error) { down.onError(error); };
            outer.onCompleted = [down, state] {
                if (state->outerCompleted()) {
                    down.onCompleted();
                }
            };
            return Disposables::create(source.subscribeInner(down, std::move(outer)), state->inners);
        });
    }

    // Like flatMap, but a new value disposes the inner stream of the previous one: only the latest
    // inner stream delivers. Completes when this stream and the latest inner stream have completed.
    template <class F, class U = detail::ElementOf<std::invoke_result_t<F&, const T&>>>
    Observable<U> flatMapLatest(F selector) const {
        return Observable<U>::create([source = *this, selector](const Observer<U>& down) {
            auto state = std::make_shared<detail::SwitchState>();
            Handlers<T> outer;
            outer.onNext = [down, selector, state](const T& value) mutable {
                Observable<U> inner = std::invoke(selector, value).asObservable();
                const std::uint64_t id = state->begin();
                state->inner.set(inner.subscribeInner(
                    down, Handlers<U>{[down, state, id](const U& element) {
                                          state->innerEvent(id, down, detail::Event<U>::next(element));
                                      },
                                      [down, state, id](const Error& error) {
                                          state->innerEvent(id, down, detail::Event<U>::failure(error));
                                      },
                                      [down, state, id] {
                                          state->innerEvent(id, down, detail::Event<U>::completed());
                                      },
                                      {}}));
            };
            outer.onError = [down, state](const Error& error) {
                state->outerEvent(down, detail::Event<U>::failure(error));
            };
            outer.onCompleted = [down, state] { state->outerEvent(down, detail::Event<U>::completed()); };
            return Disposables::create(source.subscribeInner(down, std::move(outer)), state->inner);
        });
    }

    // For a stream of streams: follows the latest one (flatMapLatest without a selector).
    auto switchLatest() const requires detail::ObservableConvertible<T> {
        return flatMapLatest([](const T& inner) { return inner.asObservable(); });
    }

    // With one other stream. The forms over a list are the free functions mergeAll, concatAll and
    // ambAll: as static members they could be called through a stream, which they would drop.
    Observable merge(const Observable& other) const { return mergeSources({*this, other}); }
    Observable concat(const Observable& other) const { return concatSources({*this, other}); }
    Observable amb(const Observable& other) const { return ambSources({*this, other}); }

    template <class... V>
    Observable startWith(V... values) const {
        return concatSources({from(std::vector<T>{T(std::move(values))...}), *this});
    }

    // Emits each running total: accumulator(accumulator(seed, v1), v2)...
    template <class A, class F>
    Observable<A> scan(A seed, F accumulator) const {
        return lift<A>([seed, accumulator](const Observer<A>& down) {
            return detail::forwardingTo<T>(down, [down, accumulator, total = seed](const T& value) mutable {
                total = accumulator(total, value);
                down.onNext(total);
            });
        });
    }

    // The first `count` values, then completion (and the source is disposed).
    Observable take(std::size_t count) const {
        if (count == 0) {
            return empty();
        }
        return lift<T>([count](const Observer<T>& down) {
            return detail::forwardingTo<T>(down, [down, remaining = count](const T& value) mutable {
                if (remaining == 0) {
                    return;
                }
                --remaining;
                down.onNext(value);
                if (remaining == 0) {
                    down.onCompleted();
                }
            });
        });
    }

    Observable skip(std::size_t count) const {
        return lift<T>([count](const Observer<T>& down) {
            return detail::forwardingTo<T>(down, [down, remaining = count](const T& value) mutable {
                if (remaining > 0) {
                    --remaining;
                    return;
                }
                down.onNext(value);
            });
        });
    }

    // The first value, or nothing when the stream completes empty.
    Single<std::optional<T>> first() const {
        using R = std::optional<T>;
        return Single<R>(Observable<R>::create([source = *this](const Observer<R>& down) {
            return source.subscribeInner(down,
                                         Handlers<T>{[down](const T& value) {
                                                         down.onNext(R(value));
                                                         down.onCompleted();
                                                     },
                                                     [down](const Error& error) { down.onError(error); },
                                                     [down] {
                                                         down.onNext(R());
                                                         down.onCompleted();
                                                     },
                                                     {}});
        }));
    }

    Observable distinctUntilChanged() const requires std::equality_comparable<T> {
        return distinctUntilChanged(std::equal_to<T>());
    }

    template <class Equal>
    Observable distinctUntilChanged(Equal equal) const {
        return lift<T>([equal](const Observer<T>& down) {
            return detail::forwardingTo<T>(down,
                                           [down, equal, last = std::optional<T>()](const T& value) mutable {
                                               if (last && equal(*last, value)) {
                                                   return;
                                               }
                                               last = value;
                                               down.onNext(value);
                                           });
        });
    }

    // ---- Sharing

    // One subscription to this stream for all subscribers, counted by reference: the first subscriber
    // connects, the last one leaving disconnects. `replay` latest values are replayed to each new
    // subscriber, for as long as `scope` says. share() is share(0, whileConnected): nothing replayed.
    Observable share(std::size_t replay = 0,
                     SubjectLifetimeScope scope = SubjectLifetimeScope::whileConnected) const {
        auto state = std::make_shared<detail::ShareState<T>>(*this, replay, scope);
        return create([state](const Observer<T>& observer) { return state->subscribe(observer); });
    }

    // ---- Scheduling and time

    // Delivers every event on `scheduler`, in order.
    Observable observeOn(SchedulerRef scheduler) const {
        return create([source = *this, scheduler](const Observer<T>& down) {
            auto state = std::make_shared<detail::ObserveOnState<T>>(scheduler, down);
            Disposable subscription = source.subscribeInner(
                down,
                Handlers<T>{[state](const T& value) { state->push(detail::Event<T>::next(value)); },
                            [state](const Error& error) { state->push(detail::Event<T>::failure(error)); },
                            [state] { state->push(detail::Event<T>::completed()); },
                            {}});
            return Disposables::create(subscription, Disposables::create([state] { state->cancel(); }));
        });
    }

    // Subscribes to this stream (runs its subscription work) on `scheduler`. Disposal happens at once,
    // on the disposing thread.
    Observable subscribeOn(SchedulerRef scheduler) const {
        return create([source = *this, scheduler](const Observer<T>& down) {
            SerialDisposable subscription;
            Disposable scheduled = scheduler->schedule(
                [source, down, subscription] { subscription.set(source.subscribeDirect(down)); });
            return Disposables::create(scheduled, subscription);
        });
    }

    Observable delay(dispatch::Duration dueTime, SchedulerRef scheduler) const {
        return create([source = *this, dueTime, scheduler](const Observer<T>& down) {
            auto state = std::make_shared<detail::DelayState<T>>(dueTime, scheduler, down);
            Disposable subscription = source.subscribeInner(
                down, Handlers<T>{[state](const T& value) { state->push(detail::Event<T>::next(value)); },
                                  [state](const Error& error) { state->fail(error); },
                                  [state] { state->push(detail::Event<T>::completed()); },
                                  {}});
            return Disposables::create(subscription, state->timer());
        });
    }

    // At each value (or the completion) of `sampler`, the newest value of this stream since the
    // previous sample, if any. After this stream completes, the next sample completes the result.
    template <class S>
    Observable sample(const S& sampler) const {
        using U = detail::ElementOf<S>;
        Observable<U> ticks = sampler.asObservable();
        return create([source = *this, ticks](const Observer<T>& down) {
            auto state = std::make_shared<detail::SampleState<T>>(down);
            Disposable tickSubscription =
                ticks.subscribeInner(down, Handlers<U>{[state](const U&) { state->tick(); },
                                                       [state](const Error& error) { state->fail(error); },
                                                       [state] { state->tick(); },
                                                       {}});
            Disposable sourceSubscription =
                source.subscribeInner(down, Handlers<T>{[state](const T& value) { state->store(value); },
                                                        [state](const Error& error) { state->fail(error); },
                                                        [state] { state->sourceCompleted(); },
                                                        {}});
            return Disposables::create(sourceSubscription, tickSubscription);
        });
    }

    // ---- Errors

    // On an error, continues with the stream that `handler` returns for it.
    template <class F>
    Observable catchError(F handler) const {
        return create([source = *this, handler](const Observer<T>& down) {
            SerialDisposable fallback;
            Disposable subscription = source.subscribeInner(
                down, Handlers<T>{[down](const T& value) { down.onNext(value); },
                                  [down, handler, fallback](const Error& error) mutable {
                                      fallback.set(handler(error).asObservable().subscribeDirect(down));
                                  },
                                  [down] { down.onCompleted(); },
                                  {}});
            return Disposables::create(subscription, fallback);
        });
    }

    // On an error, emits `value` and completes.
    Observable catchErrorJustReturn(T value) const {
        return catchError([value](const Error&) { return just(value); });
    }

    // ---- Side effects

    Observable doOnNext(std::function<void(const T&)> action) const {
        return doOn(Handlers<T>{std::move(action), {}, {}, {}});
    }
    Observable doOnError(std::function<void(const Error&)> action) const {
        return doOn(Handlers<T>{{}, std::move(action), {}, {}});
    }
    Observable doOnCompleted(std::function<void()> action) const {
        return doOn(Handlers<T>{{}, {}, std::move(action), {}});
    }
    // When the subscription ends: disposed, or after a terminal event.
    Observable doOnDispose(std::function<void()> action) const {
        return doOn(Handlers<T>{{}, {}, {}, std::move(action)});
    }
    Observable doOnSubscribe(std::function<void()> action) const {
        return doOn(Handlers<T>{}, std::move(action));
    }

    // Calls the given handlers (each may be empty) before passing every event on.
    Observable doOn(Handlers<T> callbacks, std::function<void()> onSubscribe = {}) const {
        return create([source = *this, callbacks, onSubscribe](const Observer<T>& down) {
            if (onSubscribe) {
                onSubscribe();
            }
            Disposable subscription = source.subscribeInner(
                down, Handlers<T>{[down, action = callbacks.onNext](const T& value) {
                                      if (action) {
                                          action(value);
                                      }
                                      down.onNext(value);
                                  },
                                  [down, action = callbacks.onError](const Error& error) {
                                      if (action) {
                                          action(error);
                                      }
                                      down.onError(error);
                                  },
                                  [down, action = callbacks.onCompleted] {
                                      if (action) {
                                          action();
                                      }
                                      down.onCompleted();
                                  },
                                  {}});
            if (callbacks.onDisposed) {
                return Disposables::create(subscription, Disposables::create(callbacks.onDisposed));
            }
            return subscription;
        });
    }

    // ---- Other kinds

    // Exactly one value: fails with RxError::noElements or RxError::moreThanOneElement otherwise.
    Single<T> asSingle() const {
        return Single<T>(create([source = *this](const Observer<T>& down) {
            auto element = std::make_shared<std::optional<T>>();
            return source.subscribeInner(
                down, Handlers<T>{[down, element](const T& value) {
                                      if (*element) {
                                          down.onError(makeError(RxError::moreThanOneElement));
                                      } else {
                                          element->emplace(value);
                                      }
                                  },
                                  [down](const Error& error) { down.onError(error); },
                                  [down, element] {
                                      if (*element) {
                                          down.onNext(**element);
                                          down.onCompleted();
                                      } else {
                                          down.onError(makeError(RxError::noElements));
                                      }
                                  },
                                  {}});
        }));
    }

    // A driver: delivered on the main thread, never failing (an error becomes `onErrorJustReturn`,
    // a fallback driver, or what `onErrorRecover` returns), shared with the latest value replayed.
    Driver<T> asDriver(T onErrorJustReturn) const;
    Driver<T> asDriver(Driver<T> onErrorDriveWith) const;
    Driver<T> asDriver(std::function<Driver<T>(const Error&)> onErrorRecover) const;

private:
    template <class>
    friend class Observable;
    template <class U>
    friend Observable<U> mergeAll(std::vector<Observable<U>> sources);
    template <class U>
    friend Observable<U> concatAll(std::vector<Observable<U>> sources);
    template <class U>
    friend Observable<U> ambAll(std::vector<Observable<U>> sources);
    template <class>
    friend class Single;
    template <class>
    friend class Driver;
    friend class Completable;
    template <class>
    friend class detail::ConcatRun;
    template <class>
    friend class detail::ShareState;

    explicit Observable(std::shared_ptr<const Body> body) : body_(std::move(body)) {}

    // All values of all sources as they come; completes when every source has completed.
    static Observable mergeSources(std::vector<Observable> sources) {
        return Observable<Observable>::from(std::move(sources)).flatMap([](const Observable& source) {
            return source;
        });
    }

    // The sources one after the other, each subscribed when the previous one completes.
    static Observable concatSources(std::vector<Observable> sources) {
        auto shared = std::make_shared<const std::vector<Observable>>(std::move(sources));
        return create([shared](const Observer<T>& observer) {
            auto run = std::make_shared<detail::ConcatRun<T>>(shared, observer);
            run->subscribeNext();
            return run->disposable();
        });
    }

    // Mirrors whichever source sends an event (value, error or completion) first and disposes the others.
    static Observable ambSources(std::vector<Observable> sources) {
        auto shared = std::make_shared<const std::vector<Observable>>(std::move(sources));
        return create([shared](const Observer<T>& down) {
            auto state = std::make_shared<detail::AmbState>(shared->size());
            CompositeDisposable all;
            for (const auto& slot : state->slots) {
                all.add(slot);
            }
            for (std::size_t i = 0; i < shared->size() && !state->decided(); ++i) {
                state->slots[i].set(
                    (*shared)[i].subscribeInner(down, Handlers<T>{[down, state, i](const T& value) {
                                                                      if (state->wins(i)) {
                                                                          down.onNext(value);
                                                                      }
                                                                  },
                                                                  [down, state, i](const Error& error) {
                                                                      if (state->wins(i)) {
                                                                          down.onError(error);
                                                                      }
                                                                  },
                                                                  [down, state, i] {
                                                                      if (state->wins(i)) {
                                                                          down.onCompleted();
                                                                      }
                                                                  },
                                                                  {}}));
            }
            return Disposable(all);
        });
    }

    Disposable subscribeWith(Handlers<T> handlers, std::shared_ptr<const detail::SinkCore> downstream) const {
        auto sink = std::make_shared<detail::Sink<T>>(std::move(handlers), std::move(downstream));
        sink->setUpstream((*body_)(Observer<T>(sink)));
        return Disposable(sink);
    }
    // An operator's subscription to its source, on behalf of the subscriber `down`.
    template <class R>
    Disposable subscribeInner(const Observer<R>& down, Handlers<T> handlers) const {
        return subscribeWith(std::move(handlers), down.sinkRef());
    }
    // A subscription that serves several subscribers (share), so it is tied to none of them.
    Disposable subscribeDetached(Handlers<T> handlers) const {
        return subscribeWith(std::move(handlers), nullptr);
    }
    // Runs the body straight into an existing observer (no extra step), for forwarding a whole stream.
    Disposable subscribeDirect(const Observer<T>& observer) const { return (*body_)(observer); }

    // An operator with one source: `makeHandlers(down)` says what to do with each source event.
    template <class R, class MakeHandlers>
    Observable<R> lift(MakeHandlers makeHandlers) const {
        return Observable<R>::create([source = *this, makeHandlers](const Observer<R>& down) {
            return source.subscribeInner(down, makeHandlers(down));
        });
    }

    std::shared_ptr<const Body> body_;
};

// The values of all the sources as they come; completes when every source has completed.
template <class T>
Observable<T> mergeAll(std::vector<Observable<T>> sources) {
    return Observable<T>::mergeSources(std::move(sources));
}
template <class T>
Observable<T> mergeAll(std::initializer_list<Observable<T>> sources) {
    return mergeAll(std::vector<Observable<T>>(sources));
}

// The sources one after the other, each subscribed when the previous one completes.
template <class T>
Observable<T> concatAll(std::vector<Observable<T>> sources) {
    return Observable<T>::concatSources(std::move(sources));
}
template <class T>
Observable<T> concatAll(std::initializer_list<Observable<T>> sources) {
    return concatAll(std::vector<Observable<T>>(sources));
}

// Mirrors whichever source sends an event first and disposes the others.
template <class T>
Observable<T> ambAll(std::vector<Observable<T>> sources) {
    return Observable<T>::ambSources(std::move(sources));
}
template <class T>
Observable<T> ambAll(std::initializer_list<Observable<T>> sources) {
    return ambAll(std::vector<Observable<T>>(sources));
}

}  // namespace rx

// The kinds that operators above return.
#include "Support/Rx/Driver.h"
#include "Support/Rx/Single.h"
