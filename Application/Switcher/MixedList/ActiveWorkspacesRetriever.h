#pragma once

#include <cstdint>
#include <set>

namespace velmar {

// The desktop Spaces that the displays show now, asked of the window server at every call.
class ActiveWorkspacesRetriever {
public:
    virtual ~ActiveWorkspacesRetriever() = default;

    // One Space number per display (a set: two displays showing one Space give one number). Empty
    // when the window server gives no display list; a display entry without a current Space, or
    // whose current Space has no number, adds nothing.
    virtual std::set<std::uint64_t> activeWorkspaces() const;
};

}  // namespace velmar
