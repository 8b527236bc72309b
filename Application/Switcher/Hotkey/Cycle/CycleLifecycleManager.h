#pragma once

namespace velmar {

// Drives one cycle switcher from its opening to the release of the hotkey's modifiers.
class CycleLifecycleManager {
public:
    virtual ~CycleLifecycleManager() = default;

    virtual void startCycle() = 0;
    virtual void cyclePrevious() = 0;
    virtual void cycleNext() = 0;
    virtual void stopCycle() = 0;
};

}  // namespace velmar
