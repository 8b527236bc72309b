#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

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
// Counts a change that only swaps the picture a layer shows (the layer named by its address, not
// held), so that whoever draws may draw again only where that layer is.
void layerPictureMayHaveChanged(const void* layer);
// The layers whose pictures changed after `seenGeneration`, when that is all that was counted
// since; nothing when any other change was (or more pictures changed than are kept apart).
std::optional<std::vector<const void*>> pictureChangesSince(std::uint64_t seenGeneration);

// Whoever draws asks to hear of the next change instead of looking again and again while nothing
// changes: `listener` is called once, on the thread that counts the first change after this call
// (or at once when the count moved past `seenGeneration` already), and then forgotten. A later call
// replaces a listener not yet called; an empty one cancels it.
void callOnNextDisplayChange(std::uint64_t seenGeneration, std::function<void()> listener);

}  // namespace platform::ui
