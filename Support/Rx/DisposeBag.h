#pragma once

#include <cstddef>

#include "Support/Rx/CompositeDisposable.h"

namespace rx {

// Owns subscriptions for as long as it lives. Destroying the bag, or assigning a fresh one over it,
// disposes everything in it:
//
//     disposeBag = rx::DisposeBag();          // ends the previous subscriptions
//     stream.subscribe(...).disposed(disposeBag);
//
// insert() may be called from several threads at once; replacing or destroying the bag is its
// owner's business, as with any object.
class DisposeBag {
public:
    DisposeBag() = default;
    ~DisposeBag();
    DisposeBag(DisposeBag&& other);
    DisposeBag& operator=(DisposeBag&& other);
    DisposeBag(const DisposeBag&) = delete;
    DisposeBag& operator=(const DisposeBag&) = delete;

    void insert(Disposable disposable);
    // Subscriptions held that have not ended yet.
    std::size_t count() const;

private:
    CompositeDisposable composite_;
};

}  // namespace rx
