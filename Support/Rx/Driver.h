#pragma once

#include <functional>
#include <type_traits>
#include <utility>

#include "Support/Rx/MainScheduler.h"
#include "Support/Rx/Observable.h"

namespace rx {

// A stream for the user interface: it delivers on the main thread, never fails, and is shared among
// its subscribers with the latest value replayed while any subscriber is connected. Made from a stream
// with asDriver(...), or with just/empty/never; consumed with drive(...).
template <class T>
class Driver {
public:
    using Element = T;

    static Driver just(T value) {
        return Driver(Observable<T>::just(std::move(value)).subscribeOn(MainScheduler::make()));
    }
    static Driver empty() { return Driver(Observable<T>::empty().subscribeOn(MainScheduler::make())); }
    static Driver never() { return Driver(Observable<T>::never()); }

    Disposable drive(std::function<void(const T&)> onNext = {},
                     std::function<void()> onCompleted = {},
                     std::function<void()> onDisposed = {}) const {
        return source_.subscribe(
            Handlers<T>{std::move(onNext), {}, std::move(onCompleted), std::move(onDisposed)});
    }
    // Drives a binder, a subject or another observer.
    template <ObserverOf<T> O>
    Disposable drive(O observer) const {
        return source_.subscribe(std::move(observer));
    }

    Observable<T> asObservable() const { return source_; }
    Driver asDriver() const { return *this; }

    template <class F, class R = std::decay_t<std::invoke_result_t<F&, const T&>>>
    Driver<R> map(F transform) const {
        return Driver<R>(source_.map(std::move(transform)));
    }
    template <class P>
    Driver filter(P predicate) const {
        return Driver(source_.filter(std::move(predicate)));
    }
    Driver distinctUntilChanged() const { return Driver(source_.distinctUntilChanged()); }
    template <class... V>
    Driver startWith(V... values) const {
        return Driver(source_.startWith(std::move(values)...));
    }
    // `selector` returns a Driver.
    template <class F, class U = detail::ElementOf<std::invoke_result_t<F&, const T&>>>
    Driver<U> flatMapLatest(F selector) const {
        return Driver<U>(source_.flatMapLatest(std::move(selector)));
    }

private:
    template <class>
    friend class Observable;
    template <class>
    friend class Driver;

    // `source` already delivers on the main thread and cannot fail.
    explicit Driver(const Observable<T>& source)
        : source_(source.share(1, SubjectLifetimeScope::whileConnected)) {}

    Observable<T> source_;
};

template <class T>
Driver<T> Observable<T>::asDriver(T onErrorJustReturn) const {
    return Driver<T>(observeOn(MainScheduler::make()).catchErrorJustReturn(std::move(onErrorJustReturn)));
}

template <class T>
Driver<T> Observable<T>::asDriver(Driver<T> onErrorDriveWith) const {
    return Driver<T>(
        observeOn(MainScheduler::make()).catchError([fallback = std::move(onErrorDriveWith)](const Error&) {
            return fallback.asObservable();
        }));
}

template <class T>
Driver<T> Observable<T>::asDriver(std::function<Driver<T>(const Error&)> onErrorRecover) const {
    return Driver<T>(observeOn(MainScheduler::make())
                         .catchError([recover = std::move(onErrorRecover)](const Error& error) {
                             return recover(error).asObservable();
                         }));
}

}  // namespace rx
