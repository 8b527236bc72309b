#pragma once

// Whether the program has anything more to do right now besides the block that asks: a block of
// any queue due or running, a timer due, a main-run-loop block waiting. Timers due later do not
// count. A display asks it before showing a window the program has not placed yet: what showing
// it set off (a page that moves it once it appears) is done first. In deterministic mode it looks
// at the agenda's blocks due at the virtual now.
namespace dispatch {

bool otherWorkDue();

}  // namespace dispatch
