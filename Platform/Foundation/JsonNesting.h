#pragma once

#include <cstddef>
#include <string_view>

// How deeply a JSON text nests its arrays and objects, found by a scan of the text alone. Files
// that the program reads (settings, the hotkey store, scenes, scripts) are checked before they are
// parsed: a value nested thousands deep would otherwise exhaust the stack of every recursive walk
// over it (conversions, comparisons, printing), so such a file is treated as damaged.
namespace platform {

// Deeper than anything the program writes or a person would, far below what the stack can take.
inline constexpr std::size_t maximumJsonNesting = 64;

// True when the text opens more than `limit` arrays or objects inside one another. Brackets inside
// strings do not count; the text need not be valid JSON.
bool jsonNestsDeeperThan(std::string_view text, std::size_t limit = maximumJsonNesting);

}  // namespace platform
