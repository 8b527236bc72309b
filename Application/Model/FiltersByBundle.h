#pragma once

namespace velmar {

// Decides which application bundles count as installed applications. Nothing asks it yet.
class FiltersByBundle {
public:
    virtual ~FiltersByBundle() = default;
};

}  // namespace velmar
