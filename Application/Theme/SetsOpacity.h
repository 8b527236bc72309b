#pragma once

namespace velmar {

// Changes the switcher's opacity: kept in memory and written through to the user defaults.
class SetsOpacity {
public:
    virtual ~SetsOpacity() = default;
    virtual void set(double opacity) = 0;
};

}  // namespace velmar
