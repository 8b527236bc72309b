/*
 * Queues a termination request on the main queue; the terminator must already be owned by a
 * shared_ptr, because shared_from_this() needs one.
 */
#include "Application/Dialogs/Quit/DelayedTerminator.h"

#include "Platform/UI/Windows/Application.h"
#include "Support/Dispatch/Queue.h"

namespace velmar {

void DelayedTerminator::terminate(dispatch::TimePoint afterDeadline) {
    dispatch::Queue::main()->asyncAfter(afterDeadline, [self = shared_from_this()] {
        (void)self;
        platform::ui::Application::shared()->terminate();
    });
}

}  // namespace velmar
