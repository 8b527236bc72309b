/*
 * Collects the visible Space numbers by walking the window server's untyped display list, checking
 * the type of each level before going one deeper.
 */
#include "Application/Switcher/MixedList/ActiveWorkspacesRetriever.h"

#include "Platform/WindowServer/Spaces.h"

namespace velmar {

std::set<std::uint64_t> ActiveWorkspacesRetriever::activeWorkspaces() const {
    namespace ws = platform::windowserver;
    std::set<std::uint64_t> spaces;
    auto displays = ws::copyManagedDisplaySpaces(ws::defaultConnection());
    // The order matters: displays is tested before it is dereferenced.
    if (!displays || !displays->asList()) {
        return spaces;
    }
    for (const auto& display : *displays->asList()) {
        const auto* current = display.find(ws::keys::currentSpace);
        if (current == nullptr || current->asDictionary() == nullptr) {
            continue;
        }
        const auto* number = current->find(ws::keys::managedSpaceID);
        if (number == nullptr) {
            continue;
        }
        // A value that does not convert to an unsigned 64-bit number is skipped like a missing
        // one.
        if (auto space = number->numberAs<std::uint64_t>()) {
            spaces.insert(*space);
        }
    }
    return spaces;
}

}  // namespace velmar
