#pragma once

#include <memory>
#include <vector>

#include "Platform/UI/Controls/StatusItem.h"
#include "Platform/UI/Windows/DisplayGeneration.h"

// The system status bar. Its items stay in the bar, and alive, until removed: the bar keeps them
// for the life of the process.
namespace platform::ui {

class StatusBar {
public:
    static std::shared_ptr<StatusBar> system();

    std::shared_ptr<StatusItem> statusItem(double length);
    void removeStatusItem(const std::shared_ptr<StatusItem>& item);
    // Every item, in the order made.
    const std::vector<std::shared_ptr<StatusItem>>& items() const { return items_; }
    // The headless reset (Application::reset calls it).
    void removeAllItems() {
        displayMayHaveChanged();
        items_.clear();
    }

private:
    std::vector<std::shared_ptr<StatusItem>> items_;
};

}  // namespace platform::ui
