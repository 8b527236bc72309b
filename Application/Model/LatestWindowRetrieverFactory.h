/*
 * Interface for obtaining a LatestWindowRetriever bound to the window that a pid and window number
 * identify.
 */
#pragma once

#include <memory>

#include "Application/Model/LatestWindowRetriever.h"

namespace velmar {

class LatestWindowRetrieverFactory {
public:
    virtual ~LatestWindowRetrieverFactory() = default;

    virtual std::shared_ptr<LatestWindowRetriever> create(Pid pid, WindowID windowID) = 0;
};

}  // namespace velmar
