#pragma once

#include <vector>

#include "Application/About/Library.h"

namespace velmar {

// Gives the libraries the application ships with, in display order.
class LibrariesRetriever {
public:
    virtual ~LibrariesRetriever() = default;
    virtual std::vector<Library> getLibraries() const = 0;
};

}  // namespace velmar
