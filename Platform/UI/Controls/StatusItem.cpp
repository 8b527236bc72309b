/*
 * Handles a click on a status item by opening its menu, if it has one.
 */
#include "Platform/UI/Controls/StatusItem.h"

#include "Platform/UI/Controls/Menu.h"
#include "Platform/UI/Windows/DisplayGeneration.h"

namespace platform::ui {

void StatusItem::performClick() {
    displayMayHaveChanged();
    if (menu_) {
        menu_->open();
    }
}

}  // namespace platform::ui
