/*
 * Creates status items and keeps them in one shared bar, so an item outlives its caller's pointer
 * until it is removed.
 */
#include "Platform/UI/Controls/StatusBar.h"

#include <algorithm>

#include "Platform/UI/Windows/DisplayGeneration.h"

namespace platform::ui {

std::shared_ptr<StatusBar> StatusBar::system() {
    // Made on the first call and shared by later ones.
    static auto bar = std::make_shared<StatusBar>();
    return bar;
}

std::shared_ptr<StatusItem> StatusBar::statusItem(double length) {
    auto item = std::make_shared<StatusItem>(length);
    items_.push_back(item);
    return item;
}

void StatusBar::removeStatusItem(const std::shared_ptr<StatusItem>& item) {
    displayMayHaveChanged();
    // An item not in the bar leaves the list unchanged.
    items_.erase(std::remove(items_.begin(), items_.end(), item), items_.end());
}

}  // namespace platform::ui
