#pragma once

#include <string>

namespace velmar {

// Gives the application's copyright text, for the About view.
class CopyrightRetriever {
public:
    virtual ~CopyrightRetriever() = default;
    virtual std::string getCopyright() const = 0;
};

}  // namespace velmar
