#pragma once

#include <functional>
#include <memory>

// A Disposable ends something: a subscription, a scheduled action, a resource. It is a shared
// handle: copies end the same thing, and dispose() is idempotent and safe from any thread. An empty
// Disposable ends nothing.
namespace rx {

class DisposeBag;

namespace detail {
class DisposableImpl {
public:
    virtual ~DisposableImpl() = default;
    virtual void dispose() = 0;
    virtual bool isDisposed() const = 0;
};
}  // namespace detail

class Disposable {
public:
    Disposable() = default;
    explicit Disposable(std::shared_ptr<detail::DisposableImpl> impl) : impl_(std::move(impl)) {}

    void dispose() const {
        if (impl_) {
            impl_->dispose();
        }
    }
    // True once disposed (an empty Disposable counts as disposed: there is nothing left to end).
    bool isDisposed() const { return !impl_ || impl_->isDisposed(); }

    // Hands this disposable to `bag`, which ends it when the bag goes away.
    void disposed(DisposeBag& bag) const;

protected:
    std::shared_ptr<detail::DisposableImpl> impl_;
};

class Disposables {
public:
    // Ends nothing.
    static Disposable create();
    // Runs `action` once, on the first dispose().
    static Disposable create(std::function<void()> action);
    // Ends both.
    static Disposable create(Disposable first, Disposable second);
};

}  // namespace rx
