#pragma once

namespace velmar {

// The tab discovery of one window. Not carried out in this program: no tracker is ever made.
class TabTracker {
public:
    virtual ~TabTracker() = default;
};

}  // namespace velmar
