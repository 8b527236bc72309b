#pragma once

namespace velmar {

// Tells whether the switcher's list follows a search. The window controller asks it when the
// switcher is abandoned.
class DiscoversIfSearching {
public:
    virtual ~DiscoversIfSearching() = default;

    virtual bool isSearching() const = 0;
};

}  // namespace velmar
