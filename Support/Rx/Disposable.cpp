/*
 * Supplies the disposables that run an action or end two others, and the hand-over to a bag.
 * Copies share one implementation object, which decides whether the action has run.
 */
#include "Support/Rx/Disposable.h"

#include <atomic>
#include <mutex>

#include "Support/Rx/CompositeDisposable.h"
#include "Support/Rx/DisposeBag.h"

namespace rx {

namespace {

class ActionDisposable final : public detail::DisposableImpl {
public:
    explicit ActionDisposable(std::function<void()> action) : action_(std::move(action)) {}

    void dispose() override {
        std::function<void()> action;
        {
            std::lock_guard lock(mutex_);
            if (disposed_.exchange(true)) {
                return;
            }
            // Moved out so that it runs without the lock and its captures are released afterwards.
            // The flag is already set, so isDisposed() can be true while the action is still
            // running.
            action = std::move(action_);
            action_ = nullptr;
        }
        if (action) {
            action();
        }
    }
    bool isDisposed() const override { return disposed_.load(std::memory_order_acquire); }

private:
    std::mutex mutex_;
    std::atomic<bool> disposed_{false};
    std::function<void()> action_;
};

}  // namespace

void Disposable::disposed(DisposeBag& bag) const {
    bag.insert(*this);
}

Disposable Disposables::create() {
    return Disposable();
}

Disposable Disposables::create(std::function<void()> action) {
    return Disposable(std::make_shared<ActionDisposable>(std::move(action)));
}

Disposable Disposables::create(Disposable first, Disposable second) {
    // Returning the base type loses nothing, as the composite's state lives behind the shared
    // pointer.
    return CompositeDisposable{std::move(first), std::move(second)};
}

}  // namespace rx
