/*
 * Passes close requests and the news that a choice activated nothing to the window controller.
 */
#include "Application/Switcher/MixedList/MixedListSwitcherShouldCloseListener.h"

#include "Application/Switcher/MixedList/View/MixedListWindowController.h"

namespace velmar {

void MixedListSwitcherShouldCloseListener::switcherShouldClose(bool actionComplete) {
    // The locked pointer keeps the controller alive until the call returns.
    if (auto controller = windowController.lock()) {
        controller->close(actionComplete);
    }
}

void MixedListSwitcherShouldCloseListener::switcherChoiceActivatedNothing() {
    if (auto controller = windowController.lock()) {
        controller->choiceActivatedNothing();
    }
}

}  // namespace velmar
