#pragma once

namespace velmar {

// Shows the libraries window.
class LibrariesRaiser {
public:
    virtual ~LibrariesRaiser() = default;
    virtual void raise() = 0;
};

}  // namespace velmar
