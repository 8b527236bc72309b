#pragma once

#include <memory>

#include "Application/Switcher/MixedList/SwitcherShouldCloseListener.h"

namespace velmar {

class MixedListWindowController;

// Forwards a close request to the switcher's window controller, held weakly; does nothing once the
// controller is gone (or before the first switcher linked it). Main thread.
class MixedListSwitcherShouldCloseListener final : public SwitcherShouldCloseListener {
public:
    void switcherShouldClose(bool actionComplete) override;
    void switcherChoiceActivatedNothing() override;

    std::weak_ptr<MixedListWindowController> windowController;
};

}  // namespace velmar
