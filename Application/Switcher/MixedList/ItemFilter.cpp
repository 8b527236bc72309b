/*
 * Hashes a filter in agreement with its equality, as an unordered set requires. Different filters
 * may collide: process 1 and activeWorkspaces both give 1. Equality then tells them apart, because
 * it compares the case as well.
 */
#include "Application/Switcher/MixedList/ItemFilter.h"

namespace velmar {

std::size_t ItemFilter::hash() const {
    switch (kind()) {
        case Case::applicationWithPid:
            return static_cast<std::size_t>(static_cast<std::int64_t>(*pid()));
        case Case::workspaces: {
            // Members in order, so equal sets hash alike.
            std::size_t hash = 0;
            for (SpaceID space : *spaces()) {
                hash = hash * 1000003u ^ std::hash<SpaceID>{}(space);
            }
            return hash;
        }
        case Case::activeApplication:
            return 0;
        case Case::activeWorkspaces:
            return 1;
    }
    return 0;
}

}  // namespace velmar
