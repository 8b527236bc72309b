#pragma once

#include <memory>

#include "Application/Dialogs/Quit/TerminatesAfterDelay.h"

namespace velmar {

// Asks the application to terminate from a block on the main queue at the deadline; the block
// keeps the terminator until it has run.
class DelayedTerminator final : public TerminatesAfterDelay,
                                public std::enable_shared_from_this<DelayedTerminator> {
public:
    void terminate(dispatch::TimePoint afterDeadline) override;
};

}  // namespace velmar
