#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "Application/Switcher/MixedList/WindowMixedListDataItem.h"

namespace velmar::bench {

// `count` window items with realistic application names and window titles (mixed case, accented
// letters, a few emoji), the same for the same seed. Many windows share an application, as on a
// real desktop.
std::vector<std::shared_ptr<const Searchable>> makeWindowCorpus(std::size_t count, std::uint64_t seed);

}  // namespace velmar::bench
