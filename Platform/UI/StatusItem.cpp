/*
 * A click opens the menu, or does nothing without one.
 */
#include "Platform/UI/StatusItem.h"

#include "Platform/UI/Menu.h"

namespace platform::ui {

void StatusItem::performClick() {
    if (menu_) {
        menu_->open();
    }
}

}  // namespace platform::ui
