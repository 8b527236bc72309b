/*
 * Forwards each call to the one process-wide Agenda, which holds the state; a scope object carries
 * none itself and only switches the agenda on when built and off when destroyed.
 */
#include "Support/Dispatch/Deterministic.h"

#include "Support/Dispatch/Backend.h"

namespace dispatch {

DeterministicScope::DeterministicScope() { detail::Agenda::shared().activate(); }
DeterministicScope::~DeterministicScope() { detail::Agenda::shared().deactivate(); }

bool isDeterministic() { return detail::Agenda::shared().active(); }
std::size_t runUntilIdle() { return detail::Agenda::shared().runUntilIdle(); }
std::size_t advance(Duration by) { return detail::Agenda::shared().advance(by); }
bool runNextTimed() { return detail::Agenda::shared().runNextTimed(); }
std::size_t pendingTimedCount() { return detail::Agenda::shared().pendingTimedCount(); }

}  // namespace dispatch
