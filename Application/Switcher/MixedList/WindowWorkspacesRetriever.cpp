/*
 * Asks about a single window and reduces the loosely typed reply to plain numbers.
 */
#include "Application/Switcher/MixedList/WindowWorkspacesRetriever.h"

#include "Platform/WindowServer/Spaces.h"

namespace velmar {

std::vector<std::uint64_t> WindowWorkspacesRetriever::workspaces(WindowID forWindowID) const {
    namespace ws = platform::windowserver;
    std::vector<std::uint64_t> spaces;
    auto list = ws::copySpacesForWindows(ws::defaultConnection(), ws::spaceAll, {forWindowID});
    // A missing reply and one that is not a list both count as no Spaces.
    if (!list || !list->asList()) {
        return spaces;
    }
    for (const auto& entry : *list->asList()) {
        // An entry that does not convert is skipped and the others are kept.
        if (auto space = entry.numberAs<std::uint64_t>()) {
            spaces.push_back(*space);
        }
    }
    return spaces;
}

}  // namespace velmar
