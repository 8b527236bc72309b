#pragma once

namespace base {

// Keeps memory the program frees for its next allocations instead of handing it back to the system
// at once. Velmar works in bursts: opening a switcher or reading a list at 10,000 windows allocates
// several megabytes and frees them a moment later. With the allocator's defaults the top of the heap
// is given back after each burst (and blocks over 128 KB are mapped and unmapped one by one), so
// the next burst faults every page in again: at 10,000 windows that costs more than the work.
// The resident size then stays near the largest burst's. Call once, early, before threads start.
// False when the allocator refused a setting.
bool keepFreedHeapForReuse();

}  // namespace base
