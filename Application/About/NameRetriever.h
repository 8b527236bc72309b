#pragma once

#include <string>

namespace velmar {

// Gives the application's name, for the About view.
class NameRetriever {
public:
    virtual ~NameRetriever() = default;
    virtual std::string getName() const = 0;
};

}  // namespace velmar
