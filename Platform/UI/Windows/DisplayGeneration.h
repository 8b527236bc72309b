#pragma once

#include <cstdint>

// What a window shows depends on everything the kit's objects hold: frames, layers, colours,
// texts, images, controls' states, the view tree. The kit moves one count on whenever any of it
// is set (every setter and every change of a tree, and every event, which may change anything),
// so that whoever draws windows on a real display can tell, by comparing two numbers, that
// nothing changed since it last drew, instead of drawing again to find out. The count only
// grows; a change it reports may change nothing visible (a setter given the value it had, an
// action's target), never the reverse.
namespace platform::ui {

// The number of changes so far. Any thread may read it.
std::uint64_t displayGeneration();
// Counts a change. Any thread may call it.
void displayMayHaveChanged();

}  // namespace platform::ui
