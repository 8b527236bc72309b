#pragma once

#include "Support/Rx/Disposable.h"

namespace rx {

// Holds one replaceable disposable: setting a new one disposes the previous one; once the serial
// disposable is disposed, anything set afterwards is disposed at once. Thread-safe. Copies share.
class SerialDisposable : public Disposable {
public:
    SerialDisposable();

    void set(Disposable disposable) const;

private:
    class Impl;
    Impl& impl() const;
};

}  // namespace rx
