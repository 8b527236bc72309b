#pragma once

namespace velmar {

// Shows the window for reporting windows that should not be listed.
class DisplaysExtraneousWindowReporter {
public:
    virtual ~DisplaysExtraneousWindowReporter() = default;
    virtual void display() = 0;
};

}  // namespace velmar
