#pragma once

#include <memory>
#include <string>

#include "Platform/UI/Windows/DisplayGeneration.h"

// An item of the system status bar (the menu bar's right side): its length, image, title, menu and
// highlight mode. Clicking it (performClick) opens its menu.
namespace platform::ui {

class Image;
class Menu;

inline constexpr double variableStatusItemLength = -1;
inline constexpr double squareStatusItemLength = -2;

class StatusItem {
public:
    explicit StatusItem(double length) : length_(length) {}

    double length() const { return length_; }
    void setLength(double length) {
        displayMayHaveChanged();
        length_ = length;
    }
    std::shared_ptr<Image> image() const { return image_; }
    void setImage(const std::shared_ptr<Image>& image) {
        displayMayHaveChanged();
        image_ = image;
    }
    const std::string& title() const { return title_; }
    void setTitle(std::string title) {
        displayMayHaveChanged();
        title_ = std::move(title);
    }
    const std::string& toolTip() const { return toolTip_; }
    void setToolTip(std::string toolTip) {
        displayMayHaveChanged();
        toolTip_ = std::move(toolTip);
    }
    std::shared_ptr<Menu> menu() const { return menu_; }
    void setMenu(const std::shared_ptr<Menu>& menu) {
        displayMayHaveChanged();
        menu_ = menu;
    }
    bool highlightMode() const { return highlightMode_; }
    void setHighlightMode(bool highlight) {
        displayMayHaveChanged();
        highlightMode_ = highlight;
    }
    bool isVisible() const { return visible_; }
    void setVisible(bool visible) {
        displayMayHaveChanged();
        visible_ = visible;
    }

    // The user clicks the item: its menu opens (and is updated first).
    void performClick();

private:
    double length_;
    std::shared_ptr<Image> image_;
    std::string title_;
    std::string toolTip_;
    std::shared_ptr<Menu> menu_;
    bool highlightMode_ = false;
    bool visible_ = true;
};

}  // namespace platform::ui
