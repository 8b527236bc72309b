#pragma once

#include <string>

namespace velmar {

// Gives the application's version text, for the About view.
class VersionRetriever {
public:
    virtual ~VersionRetriever() = default;
    virtual std::string getVersion() const = 0;
};

}  // namespace velmar
