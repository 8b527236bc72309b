/*
 * Sends the press action to a tab's element and drops its result.
 */
#include "Application/Model/ShowTabAction.h"

#include "Platform/Accessibility/Accessibility.h"

namespace velmar {

void ShowTabAction::press(const Tab& tab) const {
    platform::ax::performAction(tab.element, platform::ax::action::press);
}

}  // namespace velmar
