/*
 * Ends the contents of a bag when it is destroyed or replaced, by way of a composite that does the
 * locking.
 */
#include "Support/Rx/DisposeBag.h"

#include <utility>

namespace rx {

DisposeBag::~DisposeBag() {
    composite_.dispose();
}

DisposeBag::DisposeBag(DisposeBag&& other)
    : composite_(std::exchange(other.composite_, CompositeDisposable())) {}

DisposeBag& DisposeBag::operator=(DisposeBag&& other) {
    if (this != &other) {
        // Leaves other with a fresh, usable composite, and installs the new contents before the
        // old ones are disposed.
        CompositeDisposable previous =
            std::exchange(composite_, std::exchange(other.composite_, CompositeDisposable()));
        previous.dispose();
    }
    return *this;
}

void DisposeBag::insert(Disposable disposable) {
    composite_.add(std::move(disposable));
}

std::size_t DisposeBag::count() const {
    return composite_.count();
}

}  // namespace rx
