#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "Support/Rx/Disposable.h"

namespace rx {

// Ends every disposable it holds. Adding to a composite that has already been disposed disposes the
// addition at once. Thread-safe. Copies share the same set.
class CompositeDisposable : public Disposable {
public:
    using Key = std::uint64_t;

    CompositeDisposable();
    CompositeDisposable(std::initializer_list<Disposable> disposables);

    // Returns a key for remove(), or 0 when the composite was already disposed.
    Key add(Disposable disposable) const;
    // Takes the entry out and disposes it.
    void remove(Key key) const;
    // Entries held and not yet disposed.
    std::size_t count() const;

private:
    class Impl;
    Impl& impl() const;
};

}  // namespace rx
