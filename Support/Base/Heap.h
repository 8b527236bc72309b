#pragma once

namespace base {

// Keeps memory the program frees for its next allocations instead of handing it back to the system
// at once. Velmar works in bursts: opening a switcher or reading a list at 10,000 windows allocates
// several megabytes and frees them a moment later. With the allocator's defaults the top of the heap
// is given back after each burst (and blocks over 128 KB are mapped and unmapped one by one), so
// the next burst faults every page in again: at 10,000 windows that costs more than the work.
// What is kept is given back once the program goes quiet (giveFreedHeapBack, called when idle), so
// the resident size follows what the windows need rather than the largest burst.
//
// Every thread allocates from the one heap: a thread's own arena keeps what it frees at its top
// and nothing can hand that back but another allocation in that thread. Call once, early, before
// threads start. False when the allocator refused a setting.
bool keepFreedHeapForReuse();

// Hands the heap's free pages back to the system (they stay reserved, and fault in again on
// their next use). Costs a walk of the heap's free blocks, a few milliseconds after a large
// burst: call it when idle, not between bursts. Returns whether anything was given back.
bool giveFreedHeapBack();

}  // namespace base
