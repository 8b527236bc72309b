#pragma once

namespace velmar {

// Reads the switcher's opacity (1.0 is opaque) from memory: the stored value is read once, when the
// settings are made.
class GetsOpacity {
public:
    virtual ~GetsOpacity() = default;
    virtual double getOpacity() const = 0;
};

}  // namespace velmar
