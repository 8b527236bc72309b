/*
 * Builds a menu as a borderless window, places it on the screen and turns pointer and key events
 * into a choice. Both show and showForPopUp go through make, which fills items_ and rows_ in step,
 * then set the frame and take the keyboard. The rows view forwards its events to the window, whose
 * methods share highlighted_, an index into both lists. Choosing and dismissing close the window
 * first and only then tell the menu or the pop-up button.
 */
#include "Platform/X11UI/StatusMenuWindow.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "Platform/Events/KeyCodes.h"
#include "Platform/Render/TextPainter.h"
#include "Platform/UI/Controls/Menu.h"
#include "Platform/UI/Controls/MenuItem.h"
#include "Platform/UI/Controls/PopUpButton.h"
#include "Platform/UI/Text/TextField.h"
#include "Platform/UI/Views/Box.h"
#include "Platform/UI/Views/View.h"
#include "Platform/UI/Windows/Application.h"
#include "Platform/WindowServer/WindowLevel.h"

namespace platform::x11ui {

namespace {

// The rows: the pointer highlights, a click chooses, the arrows and Return choose by keyboard,
// Escape dismisses.
class StatusMenuRowsView : public ui::View {
public:
    StatusMenuRowsView(Rect frame, std::weak_ptr<StatusMenuWindow> window)
        : View(frame), window_(std::move(window)) {}
    bool acceptsFirstResponder() const override { return true; }
    void mouseMoved(const ui::Event& event) override {
        if (auto window = window_.lock()) {
            window->highlightAt(event.locationInWindow());
        }
    }
    // A drag highlights as a plain move does, so the row that counts is the one under the release,
    // not the one under the press.
    void mouseDragged(const ui::Event& event) override { mouseMoved(event); }
    void mouseDown(const ui::Event&) override {
        if (auto window = window_.lock()) {
            window->pressed();
        }
    }
    void mouseUp(const ui::Event& event) override {
        if (auto window = window_.lock(); window && window->choosesOnRelease()) {
            window->chooseAt(event.locationInWindow());
        }
    }
    void keyDown(const ui::Event& event) override {
        // The locked pointer keeps the window alive until the handler returns, even if closing it
        // drops the last other reference.
        auto window = window_.lock();
        if (!window) {
            return;
        }
        switch (event.keyCode()) {
            case events::keys::escape:
                window->dismiss();
                break;
            case events::keys::downArrow:
                window->moveHighlight(1);
                break;
            case events::keys::upArrow:
                window->moveHighlight(-1);
                break;
            case events::keys::returnKey:
            case events::keys::space:
                window->chooseHighlighted();
                break;
            default:
                break;
        }
    }

private:
    // Weak because the window holds this view in rowsView_; a shared pointer back would keep both
    // alive for good.
    std::weak_ptr<StatusMenuWindow> window_;
};

// The width of a title in the labels' font, in points.
double statusMenuTitleWidth(const std::string& title) {
    // Nothing is drawn, so one pixel is enough: the surface only gives the painter a context to
    // measure with.
    cairo_surface_t* scratch = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    cairo_t* cr = cairo_create(scratch);
    render::TextStyle style;
    // make sets no font on its labels, so this has to match the text field's own default, or the
    // menu's width will not suit its titles.
    style.font = Font::systemFont(13);
    const double width = render::TextPainter(cr, 1).measure(AttributedString(title), style, 0).width;
    cairo_destroy(cr);
    cairo_surface_destroy(scratch);
    return width;
}

}  // namespace

StatusMenuWindow::StatusMenuWindow(Rect contentRect,
                                   ui::StyleMask styleMask,
                                   ui::BackingStoreType backing,
                                   bool defer)
    : Window(contentRect, styleMask, backing, defer) {}

Rect StatusMenuWindow::placement(Size size, Rect item, Rect workArea) {
    // Screen coordinates run up: below the item is under its minY.
    const double roomBelow = item.minY() - workArea.minY();
    const double roomAbove = workArea.maxY() - item.maxY();
    double y = item.minY() - size.height;
    // With 150 below, 602 above and a height of 200, the menu goes above. When neither side fits
    // and both have equal room, it stays below.
    if (roomBelow < size.height && (roomAbove >= size.height || roomAbove > roomBelow)) {
        y = item.maxY();
    }
    // Inside the work area; a menu taller than it keeps its top rows on screen.
    y = std::min(std::max(y, workArea.minY()), workArea.maxY() - size.height);
    // The outer max lets the left edge win when the menu is wider than the work area.
    const double x = std::max(workArea.minX(), std::min(item.minX(), workArea.maxX() - size.width));
    return Rect(x, y, size.width, size.height);
}

Rect StatusMenuWindow::popUpPlacement(Size size, double rowTop, Rect button, Rect workArea) {
    // Screen coordinates run up: the row's middle on the button's, the menu's top above it.
    const double top = button.midY() + rowHeight / 2 + rowTop;
    // For a button from 500 to 526, a menu 48 high and rowTop 24, top is 513 + 12 + 24 = 549 and y
    // is 501. The row then spans 501 to 525, with its middle at 513 like the button's.
    double y = top - size.height;
    // Near an edge this shift takes precedence over keeping the row on the button.
    y = std::min(std::max(y, workArea.minY()), workArea.maxY() - size.height);
    const double x = std::max(workArea.minX(), std::min(button.minX(), workArea.maxX() - size.width));
    return Rect(x, y, size.width, size.height);
}

std::shared_ptr<StatusMenuWindow> StatusMenuWindow::make(const std::shared_ptr<ui::Menu>& menu,
                                                         double leastWidth) {
    // The rows are built once from this list; items added to the menu or hidden later do not
    // change a window already made.
    const auto items = menu->visibleItems();
    double width = std::max(minimumWidth, leastWidth);
    double height = 0;
    for (const auto& entry : items) {
        height += entry->isSeparatorItem() ? separatorHeight : rowHeight;
        if (!entry->isSeparatorItem()) {
            // A title 130.2 wide gives 131 + 28 + 4 = 163. The label is inset by the padding on
            // both sides, which leaves it 135, 4 more than the rounded title.
            width = std::max(width, std::ceil(statusMenuTitleWidth(entry->title())) + 2 * padding + 4);
        }
    }
    // A menu with no visible items still gets a window one row high.
    height = std::max(height, rowHeight);
    auto window = std::make_shared<StatusMenuWindow>(Rect(0, 0, width, height), ui::style::borderless);
    window->menu_ = menu;
    window->items_ = items;
    window->setLevel(windowserver::windowLevelForKey(windowserver::WindowLevelKey::overlay));
    window->setBackgroundColor(Color::grey(0.96));
    // Copied from a named value: GCC 12 misreads the inlined move of the temporary's name into the
    // optional as an overrun in some builds (-Warray-bounds with the thread sanitizer).
    const ui::Appearance aqua = ui::Appearance::aqua();
    window->setAppearance(aqua);
    window->setAcceptsMouseMovedEvents(true);
    window->setTitle(menu->title());
    auto rows = std::make_shared<StatusMenuRowsView>(Rect(0, 0, width, height), window);
    window->contentView()->addSubview(rows);
    window->rowsView_ = rows;
    // One view serves all rows: showHighlight moves and resizes it instead of recolouring a row.
    window->highlight_ = std::make_shared<ui::View>(Rect(0, 0, width, rowHeight));
    window->highlight_->setWantsLayer(true);
    window->highlight_->layer()->setBackgroundColor(Color::rgb(0.78, 0.86, 1.0));
    window->highlight_->setHidden(true);
    rows->addSubview(window->highlight_);
    // Rows are laid from the top down. An item, a separator and an item make a height of 58 and
    // the pairs (34, 58), (24, 34) and (0, 24).
    double top = height;
    for (const auto& entry : items) {
        const double rowTop = top;
        top -= entry->isSeparatorItem() ? separatorHeight : rowHeight;
        // Separators get an entry too, because an index into rows_ is also used on items_.
        window->rows_.emplace_back(top, rowTop);
        if (entry->isSeparatorItem()) {
            auto line = std::make_shared<ui::Box>(Rect(8, top + separatorHeight / 2 - 1, width - 16, 2));
            line->setBoxType(ui::BoxType::separator);
            rows->addSubview(line);
            continue;
        }
        auto label = std::make_shared<ui::TextField>(Rect(padding, top + 4, width - 2 * padding, rowHeight - 8));
        label->setEditable(false);
        label->setBezeled(false);
        label->setDrawsBackground(false);
        label->setStringValue(entry->title());
        label->setTextColor(entry->isEnabled() ? Color::black() : Color::grey(0.55));
        rows->addSubview(label);
    }
    return window;
}

std::shared_ptr<StatusMenuWindow> StatusMenuWindow::show(const std::shared_ptr<ui::Menu>& menu,
                                                         Rect item,
                                                         Rect workArea) {
    auto window = make(menu, 0);
    // make leaves the window at the origin, so it is moved before it is ordered to the front.
    window->setFrame(placement(window->frame().size, item, workArea), false);
    ui::Application::shared()->activate(true);
    window->makeKeyAndOrderFront();
    window->makeFirstResponder(window->rowsView_);
    return window;
}

std::shared_ptr<StatusMenuWindow>
StatusMenuWindow::showForPopUp(const std::shared_ptr<ui::PopUpButton>& popUp, Rect button, Rect workArea) {
    auto menu = popUp->menu();
    auto window = make(menu, button.width());
    window->popUp_ = popUp;
    window->owner_ = popUp->window();
    // Kept apart from popUp_, which can expire: choose must still know this was a pop-up's menu
    // once the button is gone.
    window->popUpMenu_ = true;
    // The selected item lies over the button, highlighted (the first row when none is).
    const auto selected = popUp->selectedItem();
    const auto found = std::find(window->items_.begin(), window->items_.end(), selected);
    const std::size_t row =
        found != window->items_.end() ? static_cast<std::size_t>(found - window->items_.begin()) : 0;
    // rowTop is measured down from the menu's top: in two rows of 24, the second has its top at
    // 24, giving 48 - 24 = 24. Without rows there is no row 0 to read.
    const double rowTop = window->rows_.empty() ? 0 : window->frame().height() - window->rows_[row].second;
    window->setFrame(popUpPlacement(window->frame().size, rowTop, button, workArea), false);
    // make has dereferenced each entry, so a match also means selected is not null. A disabled
    // selected item is still placed over the button, but not highlighted.
    if (found != window->items_.end() && selected->isEnabled()) {
        window->highlighted_ = row;
        window->showHighlight();
    }
    ui::Application::shared()->activate(true);
    window->makeKeyAndOrderFront();
    window->makeFirstResponder(window->rowsView_);
    return window;
}

std::optional<std::size_t> StatusMenuWindow::rowAt(Point locationInWindow) const {
    if (locationInWindow.x < 0 || locationInWindow.x >= frame().width()) {
        return std::nullopt;
    }
    for (std::size_t index = 0; index < rows_.size(); ++index) {
        // The bottom edge belongs to the row and the top edge does not, so a point on a shared
        // edge hits exactly one row, the upper one.
        if (locationInWindow.y >= rows_[index].first && locationInWindow.y < rows_[index].second) {
            return index;
        }
    }
    return std::nullopt;
}

void StatusMenuWindow::highlightAt(Point locationInWindow) {
    auto row = rowAt(locationInWindow);
    // Moving onto a separator or a disabled item clears the highlight instead of leaving it on the
    // previous row.
    if (row && (items_[*row]->isSeparatorItem() || !items_[*row]->isEnabled())) {
        row.reset();
    }
    if (row != highlighted_) {
        highlighted_ = row;
        showHighlight();
    }
}

void StatusMenuWindow::moveHighlight(int step) {
    const auto count = static_cast<long>(items_.size());
    if (count == 0) {
        return;
    }
    // With no highlight the start lies just outside the list, so a step down lands on the first
    // row and a step up on the last.
    long index = highlighted_ ? static_cast<long>(*highlighted_) : (step > 0 ? -1 : count);
    // At most one round: if no item can be chosen, the loop ends and the highlight stays as it
    // was.
    for (long tries = 0; tries < count; ++tries) {
        // In C++ the remainder of a negative number is negative, hence the added count: from row 0
        // of 3, a step of -1 gives -1 + 3 = 2.
        index = ((index + step) % count + count) % count;
        const auto& entry = items_[static_cast<std::size_t>(index)];
        if (!entry->isSeparatorItem() && entry->isEnabled()) {
            highlighted_ = static_cast<std::size_t>(index);
            showHighlight();
            return;
        }
    }
}

void StatusMenuWindow::showHighlight() {
    if (!highlight_) {
        return;
    }
    if (!highlighted_) {
        highlight_->setHidden(true);
        return;
    }
    const auto [bottom, top] = rows_[*highlighted_];
    highlight_->setFrame(Rect(0, bottom, frame().width(), top - bottom));
    highlight_->setHidden(false);
}

void StatusMenuWindow::chooseAt(Point locationInWindow) {
    choose(rowAt(locationInWindow));
}

void StatusMenuWindow::chooseHighlighted() {
    // Without a highlight the key does nothing and the menu stays open.
    if (highlighted_) {
        choose(highlighted_);
    }
}

void StatusMenuWindow::choose(std::optional<std::size_t> row) {
    // Taken before the window closes, so the choice rests on the rows as they stood, and the
    // button is held alive for userSelectItem.
    auto menu = menu_;
    const auto items = items_;
    auto popUp = popUp_.lock();
    // Closing comes first, so a pop-up's window is asked to take the keyboard back before the pick
    // is reported.
    closeMenuWindow();
    if (!menu) {
        return;
    }
    const bool onItem = row && *row < items.size() && !items[*row]->isSeparatorItem();
    if (onItem && popUp) {
        menu->closeMenu();
        // items_ lists only visible entries, so a row number is not a menu index: with one hidden
        // entry at the start, row 0 is the menu's index 1.
        const int index = menu->indexOfItem(items[*row]);
        if (index >= 0) {
            popUp->userSelectItem(static_cast<std::size_t>(index));
        }
    } else if (onItem && !popUpMenu_) {
        // choose reports whether it took the item; on false the menu is closed here.
        if (!menu->choose(items[*row])) {
            menu->closeMenu();
        }
    } else {
        // Reached off the rows, on a separator, or when a pop-up's button no longer exists;
        // nothing is chosen.
        menu->closeMenu();
    }
}

void StatusMenuWindow::dismiss() {
    closeMenuWindow();
    if (menu_) {
        menu_->closeMenu();
    }
}

void StatusMenuWindow::closeMenuWindow() {
    close();
    // The pop-up's window takes the keyboard back, so that its keys reach the button again.
    if (auto owner = owner_.lock(); owner && owner->isVisible()) {
        owner->makeKeyWindow();
    }
}

}  // namespace platform::x11ui
