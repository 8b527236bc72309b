#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

#include "Support/Rx/Observable.h"

namespace rx {

namespace detail {
template <class S>
inline constexpr bool IsSingle = false;
template <class U>
inline constexpr bool IsSingle<Single<U>> = true;
}  // namespace detail

// The emitting side of a single, as handed to the body of Single::create.
template <class T>
class SingleObserver {
public:
    explicit SingleObserver(Observer<T> observer) : observer_(std::move(observer)) {}

    void onSuccess(const T& value) const {
        observer_.onNext(value);
        observer_.onCompleted();
    }
    void onFailure(const Error& error) const { observer_.onError(error); }
    bool isDisposed() const { return observer_.isDisposed(); }

private:
    Observer<T> observer_;
};

// A stream of exactly one value (success) or an error (failure).
template <class T>
class Single {
public:
    using Element = T;
    using Body = std::function<Disposable(const SingleObserver<T>&)>;

    static Single create(Body body) {
        return Single(Observable<T>::create([body = std::move(body)](const Observer<T>& observer) {
            return body(SingleObserver<T>(observer));
        }));
    }
    static Single just(T value) { return Single(Observable<T>::just(std::move(value))); }
    static Single error(Error error) { return Single(Observable<T>::error(std::move(error))); }
    static Single never() { return Single(Observable<T>::never()); }
    static Single deferred(std::function<Single()> factory) {
        return Single(
            Observable<T>::deferred([factory = std::move(factory)] { return factory().asObservable(); }));
    }

    Disposable subscribe(std::function<void(const T&)> onSuccess = {},
                         std::function<void(const Error&)> onFailure = {},
                         std::function<void()> onDisposed = {}) const {
        return source_.subscribe(
            Handlers<T>{std::move(onSuccess), std::move(onFailure), {}, std::move(onDisposed)});
    }

    Observable<T> asObservable() const { return source_; }
    Single asSingle() const { return *this; }

    template <class F, class R = std::decay_t<std::invoke_result_t<F&, const T&>>>
    Single<R> map(F transform) const {
        return Single<R>(source_.map(std::move(transform)));
    }

    // `selector` returns a Single: one that returned any other stream could make this Single send
    // several values. For any stream, flatMapObservable.
    template <class F, class U = detail::ElementOf<std::invoke_result_t<F&, const T&>>>
    requires detail::IsSingle<std::invoke_result_t<F&, const T&>> Single<U> flatMap(F selector)
    const { return Single<U>(source_.flatMap(std::move(selector))); }

    // `selector` returns any stream.
    template <class F, class U = detail::ElementOf<std::invoke_result_t<F&, const T&>>>
    Observable<U> flatMapObservable(F selector) const {
        return source_.flatMap(std::move(selector));
    }

    // On a failure, continues with the Single that `handler` returns for it.
    template <class F>
    Single catchError(F handler) const {
        return Single(source_.catchError(std::move(handler)));
    }
    Single catchErrorJustReturn(T value) const {
        return Single(source_.catchErrorJustReturn(std::move(value)));
    }

    Single doOnSuccess(std::function<void(const T&)> action) const {
        return Single(source_.doOnNext(std::move(action)));
    }
    Single doOnError(std::function<void(const Error&)> action) const {
        return Single(source_.doOnError(std::move(action)));
    }
    Single doOnDispose(std::function<void()> action) const {
        return Single(source_.doOnDispose(std::move(action)));
    }
    Single doOnSubscribe(std::function<void()> action) const {
        return Single(source_.doOnSubscribe(std::move(action)));
    }

    Single observeOn(SchedulerRef scheduler) const { return Single(source_.observeOn(std::move(scheduler))); }
    Single subscribeOn(SchedulerRef scheduler) const {
        return Single(source_.subscribeOn(std::move(scheduler)));
    }
    Single delay(dispatch::Duration dueTime, SchedulerRef scheduler) const {
        return Single(source_.delay(dueTime, std::move(scheduler)));
    }

    // Shared while running: a subscription made while a run is in progress joins it and receives its
    // one result (at once if the value has already come); when the run ends, with its value or its
    // failure, the sharing ends and nothing is kept, so the next subscription starts a new run.
    Single share() const { return Single(source_.share(1, SubjectLifetimeScope::whileConnected)); }

    Driver<T> asDriver(T onErrorJustReturn) const { return source_.asDriver(std::move(onErrorJustReturn)); }

private:
    template <class>
    friend class Observable;
    template <class>
    friend class Single;

    explicit Single(Observable<T> source) : source_(std::move(source)) {}

    Observable<T> source_;
};

}  // namespace rx
