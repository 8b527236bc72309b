/*
 * Builds completables on top of Observable<Unit>, using only its completion and error events.
 * Operators hand their work to the wrapped stream and wrap the result again, so ordering,
 * threading and disposal are those of Observable. The private constructor keeps streams that might
 * carry values from being wrapped by outside code.
 */
#include "Support/Rx/Completable.h"

namespace rx {

Completable Completable::create(Body body) {
    // The body sees only a CompletableObserver, which has no onNext, so it cannot put a value into
    // the stream.
    return Completable(Observable<Unit>::create([body = std::move(body)](const Observer<Unit>& observer) {
        return body(CompletableObserver(observer));
    }));
}

Completable Completable::empty() {
    return Completable(Observable<Unit>::empty());
}

Completable Completable::error(Error error) {
    return Completable(Observable<Unit>::error(std::move(error)));
}

Completable Completable::never() {
    return Completable(Observable<Unit>::never());
}

Completable Completable::deferred(std::function<Completable()> factory) {
    return Completable(
        Observable<Unit>::deferred([factory = std::move(factory)] { return factory().asObservable(); }));
}

Disposable Completable::subscribe(std::function<void()> onCompleted,
                                  std::function<void(const Error&)> onError,
                                  std::function<void()> onDisposed) const {
    // Handlers takes the error handler before the completion handler, the reverse of this method's
    // parameters. The empty first slot is for values, which never come.
    return source_.subscribe(
        Handlers<Unit>{{}, std::move(onError), std::move(onCompleted), std::move(onDisposed)});
}

// Built on concat, so an error in this completable ends the chain and next is not subscribed.
Completable Completable::andThen(const Completable& next) const {
    return Completable(source_.concat(next.source_));
}

// The completable returned by the handler takes over from the failed one, and its outcome becomes
// the result.
Completable Completable::catchError(std::function<Completable(const Error&)> handler) const {
    return Completable(source_.catchError(
        [handler = std::move(handler)](const Error& error) { return handler(error).asObservable(); }));
}

Completable Completable::doOnCompleted(std::function<void()> action) const {
    return Completable(source_.doOnCompleted(std::move(action)));
}

Completable Completable::doOnError(std::function<void(const Error&)> action) const {
    return Completable(source_.doOnError(std::move(action)));
}

Completable Completable::doOnDispose(std::function<void()> action) const {
    return Completable(source_.doOnDispose(std::move(action)));
}

Completable Completable::observeOn(SchedulerRef scheduler) const {
    return Completable(source_.observeOn(std::move(scheduler)));
}

Completable Completable::subscribeOn(SchedulerRef scheduler) const {
    return Completable(source_.subscribeOn(std::move(scheduler)));
}

}  // namespace rx
