/*
 * Keeps the current disposable in a shared, mutex-guarded object. Both set and dispose pick what
 * must go while holding the lock but dispose it after unlocking, so a disposal that calls back
 * into the same object does not deadlock.
 */
#include "Support/Rx/SerialDisposable.h"

#include <mutex>
#include <utility>

namespace rx {

class SerialDisposable::Impl final : public detail::DisposableImpl {
public:
    void set(Disposable disposable) {
        Disposable previous;
        {
            std::lock_guard lock(mutex_);
            if (!disposed_) {
                previous = std::exchange(current_, std::move(disposable));
            } else {
                // A late arrival leaves by the same path as a replaced one.
                previous = std::move(disposable);
            }
        }
        previous.dispose();
    }

    void dispose() override {
        Disposable current;
        {
            std::lock_guard lock(mutex_);
            if (disposed_) {
                return;
            }
            disposed_ = true;
            current = std::move(current_);
            current_ = Disposable();
        }
        current.dispose();
    }

    bool isDisposed() const override {
        std::lock_guard lock(mutex_);
        return disposed_;
    }

private:
    mutable std::mutex mutex_;
    bool disposed_ = false;
    Disposable current_;
};

SerialDisposable::SerialDisposable() : Disposable(std::make_shared<Impl>()) {}

SerialDisposable::Impl& SerialDisposable::impl() const {
    // The constructor installs an Impl and copies share it, which makes this unchecked cast valid.
    return static_cast<Impl&>(*impl_);
}

void SerialDisposable::set(Disposable disposable) const {
    impl().set(std::move(disposable));
}

}  // namespace rx
