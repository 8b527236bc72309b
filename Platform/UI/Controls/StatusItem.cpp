#include "Platform/UI/Controls/StatusItem.h"

#include "Platform/UI/Controls/Menu.h"

namespace platform::ui {

void StatusItem::performClick() {
    if (menu_) {
        menu_->open();
    }
}

}  // namespace platform::ui
