#pragma once

#include "Support/Dispatch/Clock.h"

namespace velmar {

// Ends the process at a point of the dispatch clock.
class TerminatesAfterDelay {
public:
    virtual ~TerminatesAfterDelay() = default;
    virtual void terminate(dispatch::TimePoint afterDeadline) = 0;
};

}  // namespace velmar
