#pragma once

#include <cstdint>
#include <vector>

#include "Application/Model/Window.h"

namespace velmar {

// The desktop Spaces that one window belongs to, asked of the window server at every call.
class WindowWorkspacesRetriever {
public:
    virtual ~WindowWorkspacesRetriever() = default;

    // Every Space that holds the window, in the window server's order; empty when the window server
    // knows no Space for it (the window then counts as lying on no Space).
    virtual std::vector<std::uint64_t> workspaces(WindowID forWindowID) const;
};

}  // namespace velmar
