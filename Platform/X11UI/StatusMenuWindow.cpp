#include "Platform/X11UI/StatusMenuWindow.h"

#include <algorithm>
#include <cmath>

#include "Platform/Events/KeyCodes.h"
#include "Platform/Screen/Screen.h"
#include "Platform/UI/Controls/Menu.h"
#include "Platform/UI/Controls/MenuItem.h"
#include "Platform/UI/Text/TextField.h"
#include "Platform/UI/Views/Box.h"
#include "Platform/UI/Views/View.h"
#include "Platform/UI/Windows/Application.h"
#include "Platform/WindowServer/WindowLevel.h"

namespace platform::x11ui {

namespace {

// The rows: a click chooses, Escape dismisses.
class MenuRowsView : public ui::View {
public:
    MenuRowsView(Rect frame, std::weak_ptr<StatusMenuWindow> window)
        : View(frame), window_(std::move(window)) {}
    bool acceptsFirstResponder() const override { return true; }
    void mouseUp(const ui::Event& event) override {
        if (auto window = window_.lock()) {
            window->chooseAt(event.locationInWindow());
        }
    }
    void keyDown(const ui::Event& event) override {
        if (event.keyCode() == events::keys::escape) {
            if (auto window = window_.lock()) {
                window->dismiss();
            }
        }
    }

private:
    std::weak_ptr<StatusMenuWindow> window_;
};

}  // namespace

StatusMenuWindow::StatusMenuWindow(Rect contentRect,
                                   ui::StyleMask styleMask,
                                   ui::BackingStoreType backing,
                                   bool defer)
    : Window(contentRect, styleMask, backing, defer) {}

std::shared_ptr<StatusMenuWindow> StatusMenuWindow::show(const std::shared_ptr<ui::Menu>& menu,
                                                         Point topLeft) {
    const auto items = menu->visibleItems();
    const double height = std::max<double>(1, static_cast<double>(items.size())) * rowHeight;
    Point origin(topLeft.x, topLeft.y - height);
    for (const auto& screen : screen::screens()) {
        if (screen.frame.contains(topLeft) || screen.frame.contains(Point(topLeft.x, topLeft.y - 1))) {
            origin.x = std::clamp(origin.x, screen.frame.minX(),
                                  std::max(screen.frame.minX(), screen.frame.maxX() - width));
            origin.y = std::clamp(origin.y, screen.frame.minY(),
                                  std::max(screen.frame.minY(), screen.frame.maxY() - height));
        }
    }
    auto window =
        std::make_shared<StatusMenuWindow>(Rect(origin, Size(width, height)), ui::style::borderless);
    window->menu_ = menu;
    window->setLevel(windowserver::windowLevelForKey(windowserver::WindowLevelKey::overlay));
    window->setBackgroundColor(Color::grey(0.96));
    window->setTitle(menu->title());
    auto rows = std::make_shared<MenuRowsView>(Rect(0, 0, width, height), window);
    window->contentView()->addSubview(rows);
    for (std::size_t index = 0; index < items.size(); ++index) {
        const double top = height - static_cast<double>(index + 1) * rowHeight;
        const auto& item = items[index];
        if (item->isSeparatorItem()) {
            auto line = std::make_shared<ui::Box>(Rect(8, top + rowHeight / 2 - 1, width - 16, 2));
            line->setBoxType(ui::BoxType::separator);
            rows->addSubview(line);
            continue;
        }
        auto label = std::make_shared<ui::TextField>(Rect(14, top + 4, width - 28, rowHeight - 8));
        label->setEditable(false);
        label->setBezeled(false);
        label->setDrawsBackground(false);
        label->setStringValue(item->title());
        label->setTextColor(item->isEnabled() ? Color::black() : Color::grey(0.55));
        rows->addSubview(label);
    }
    ui::Application::shared()->activate(true);
    window->makeKeyAndOrderFront();
    window->makeFirstResponder(rows);
    return window;
}

void StatusMenuWindow::chooseAt(Point locationInWindow) {
    auto menu = menu_;
    const auto items = menu ? menu->visibleItems() : std::vector<std::shared_ptr<ui::MenuItem>>{};
    const double fromTop = frame().height() - locationInWindow.y;
    const auto row = static_cast<long>(std::floor(fromTop / rowHeight));
    close();
    if (!menu) {
        return;
    }
    if (row >= 0 && static_cast<std::size_t>(row) < items.size()) {
        if (!menu->choose(items[static_cast<std::size_t>(row)])) {
            menu->closeMenu();
        }
    } else {
        menu->closeMenu();
    }
}

void StatusMenuWindow::dismiss() {
    close();
    if (menu_) {
        menu_->closeMenu();
    }
}

}  // namespace platform::x11ui
