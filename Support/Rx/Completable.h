#pragma once

#include <functional>

#include "Support/Rx/Observable.h"
#include "Support/Rx/Unit.h"

namespace rx {

// The emitting side of a completable, as handed to the body of Completable::create.
class CompletableObserver {
public:
    explicit CompletableObserver(Observer<Unit> observer) : observer_(std::move(observer)) {}

    void onCompleted() const { observer_.onCompleted(); }
    void onError(const Error& error) const { observer_.onError(error); }
    bool isDisposed() const { return observer_.isDisposed(); }

private:
    Observer<Unit> observer_;
};

// Work that completes or fails, with no value.
class Completable {
public:
    using Body = std::function<Disposable(const CompletableObserver&)>;

    static Completable create(Body body);
    static Completable empty();
    static Completable error(Error error);
    static Completable never();
    static Completable deferred(std::function<Completable()> factory);

    Disposable subscribe(std::function<void()> onCompleted = {},
                         std::function<void(const Error&)> onError = {},
                         std::function<void()> onDisposed = {}) const;

    // A stream with no values that completes or fails with this completable.
    Observable<Unit> asObservable() const { return source_; }

    // Runs `next` after this one has completed.
    Completable andThen(const Completable& next) const;
    Completable catchError(std::function<Completable(const Error&)> handler) const;
    Completable doOnCompleted(std::function<void()> action) const;
    Completable doOnError(std::function<void(const Error&)> action) const;
    Completable doOnDispose(std::function<void()> action) const;
    Completable observeOn(SchedulerRef scheduler) const;
    Completable subscribeOn(SchedulerRef scheduler) const;

private:
    explicit Completable(Observable<Unit> source) : source_(std::move(source)) {}

    Observable<Unit> source_;
};

}  // namespace rx
