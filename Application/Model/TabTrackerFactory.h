#pragma once

namespace velmar {

// Would make the tab tracker of a window; the tracking controller holds one and never uses it.
class TabTrackerFactory {
public:
    virtual ~TabTrackerFactory() = default;
};

}  // namespace velmar
