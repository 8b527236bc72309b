/*
 * Lays out a menu's visible items as plain views in a borderless window, in two passes over the
 * same list. The first adds up the heights to size the window; the second walks down from the top
 * edge and places a line for each separator, or a title and perhaps a key label. Both passes must
 * give an item the same height, or the rows would not fill the window exactly.
 */
#include "Main/MenuPicture.h"

#include "Platform/Events/KeyNames.h"
#include "Platform/Foundation/Color.h"
#include "Platform/UI/Controls/Menu.h"
#include "Platform/UI/Controls/MenuItem.h"
#include "Platform/UI/Text/TextField.h"
#include "Platform/UI/Views/Layer.h"
#include "Platform/UI/Views/View.h"
#include "Platform/UI/Windows/Window.h"

namespace velmar {

using platform::Color;
using platform::Rect;
using namespace platform::ui;

std::shared_ptr<Window> makeMenuPictureWindow(const Menu& menu) {
    constexpr double width = 340;
    constexpr double rowHeight = 22;
    constexpr double separatorHeight = 11;
    constexpr double padding = 5;
    auto items = menu.visibleItems();
    double height = 2 * padding;
    for (const auto& item : items) {
        height += item->isSeparatorItem() ? separatorHeight : rowHeight;
    }
    // The bottom is derived from the height so that the top edge stays at 860: three rows and one
    // separator make 10 + 66 + 11 = 87, so the window starts at 773.
    auto window = std::make_shared<Window>(Rect(900, 860 - height, width, height), style::borderless);
    auto content = window->contentView();
    content->setWantsLayer(true);
    content->layer()->setBackgroundColor(Color::grey(0.96));
    content->layer()->setCornerRadius(6);
    content->layer()->setBorderWidth(1);
    content->layer()->setBorderColor(Color::grey(0, 0.2));
    // Holds the lower edge of what has been placed so far. For a row, a separator and two rows it
    // goes 82, 60, 49, 27, 5, ending on the bottom padding.
    double top = height - padding;  // views are laid out from the bottom
    for (const auto& item : items) {
        if (item->isSeparatorItem()) {
            top -= separatorHeight;
            auto line = std::make_shared<View>(Rect(10, top + separatorHeight / 2, width - 20, 1));
            line->setWantsLayer(true);
            line->layer()->setBackgroundColor(Color::grey(0, 0.15));
            content->addSubview(line);
            continue;
        }
        top -= rowHeight;
        const Color colour = item->isEnabled() ? Color::black() : Color::grey(0, 0.35);
        // The title spans 18 to 278 and the key label starts at 284, so a long title cannot run
        // under the key.
        auto title = TextField::label(item->title(), Rect(18, top + 2, width - 80, rowHeight - 4));
        title->setTextColor(colour);
        content->addSubview(title);
        if (!item->keyEquivalent().empty()) {
            auto key = TextField::label(
                platform::events::hotkeyText(platform::events::maskCommand, item->keyEquivalent(), ""),
                Rect(width - 56, top + 2, 40, rowHeight - 4));
            key->setTextColor(Color::grey(0, 0.5));
            content->addSubview(key);
        }
    }
    return window;
}

}  // namespace velmar
