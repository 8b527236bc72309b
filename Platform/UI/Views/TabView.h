#pragma once

#include <memory>
#include <vector>

#include "Platform/UI/Views/View.h"
#include "Platform/UI/Windows/DisplayGeneration.h"

// A tab view: pages (items) of which one is shown. Selecting a page tells the old page's view
// controllers they will disappear and the new page's they will appear, swaps the views, then tells
// both they did (see ViewController). Adding the first page selects it.
//
// With tabs (topTabsBezelBorder) the view keeps a bar of tabs along its top edge, one per page
// with its label, centred; the page fills the rest. The user's ways to change pages, each asking
// the delegate first like selectTabViewItem: a click on a tab; Left and Right arrows while the tab
// view holds the keyboard focus (stopping at the first and last tab); and Control-Tab and
// Control-Shift-Tab anywhere in the window (see Window), which go round. A tab view without tabs
// takes no click, focus or key: its pages change only by code.
namespace platform::ui {

class TabView;
class TabViewItem;

class TabViewDelegate {
public:
    virtual ~TabViewDelegate() = default;
    virtual bool tabViewShouldSelect(TabView&, const std::shared_ptr<TabViewItem>&) { return true; }
    virtual void tabViewWillSelect(TabView&, const std::shared_ptr<TabViewItem>&) {}
    virtual void tabViewDidSelect(TabView&, const std::shared_ptr<TabViewItem>&) {}
};

enum class TabViewType {
    topTabsBezelBorder = 0,
    noTabsBezelBorder = 4,
    noTabsLineBorder = 5,
    noTabsNoBorder = 6
};

class TabView : public View {
public:
    explicit TabView(Rect frame = {});
    explicit TabView(const Coder& coder);

    const std::vector<std::shared_ptr<TabViewItem>>& tabViewItems() const { return items_; }
    std::size_t numberOfTabViewItems() const { return items_.size(); }
    std::shared_ptr<TabViewItem> tabViewItemAt(std::size_t index) const;
    int indexOfTabViewItem(const std::shared_ptr<TabViewItem>& item) const;
    void addTabViewItem(const std::shared_ptr<TabViewItem>& item);
    void insertTabViewItem(const std::shared_ptr<TabViewItem>& item, std::size_t index);
    void removeTabViewItem(const std::shared_ptr<TabViewItem>& item);

    std::shared_ptr<TabViewItem> selectedTabViewItem() const { return selected_.lock(); }
    // Selecting the selected page does nothing.
    void selectTabViewItem(const std::shared_ptr<TabViewItem>& item);
    void selectTabViewItemAt(std::size_t index);

    std::shared_ptr<TabViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<TabViewDelegate>& delegate) {
        displayMayHaveChanged();
        delegate_ = delegate;
    }
    TabViewType tabViewType() const { return type_; }
    // Lays the selected page out anew (tabs take room, or give it back).
    void setTabViewType(TabViewType type);

    // Selects the page after (before) the selected one; `wraps` goes from the last page to the
    // first (and back). False when no page was selected: none further that way, or the delegate
    // refused.
    bool selectNextTabViewItem(bool wraps = false);
    bool selectPreviousTabViewItem(bool wraps = false);

    // Where the page's view goes.
    Rect contentRect() const;

    // ---- The tabs

    static constexpr double tabBarHeight = 24;
    bool showsTabs() const { return type_ == TabViewType::topTabsBezelBorder; }
    // The rectangle of a page's tab in the view's coordinates; empty without tabs or for an index
    // out of range. A tab is as wide as its label needs (estimated from its characters).
    Rect tabRect(std::size_t index) const;
    // The index of the tab under a point of the view's coordinates; -1 when there is none.
    int indexOfTabAt(Point point) const;

    void setFrame(Rect frame) override;

    bool acceptsFirstResponder() const override { return showsTabs() && !items_.empty(); }
    void mouseDown(const Event& event) override;
    void keyDown(const Event& event) override;

private:
    friend class TabViewItem;
    void showView(const std::shared_ptr<TabViewItem>& item, const std::shared_ptr<View>& oldView);
    bool selectNeighbour(int step, bool wraps);
    void layOutSelectedPage();

    std::vector<std::shared_ptr<TabViewItem>> items_;
    std::weak_ptr<TabViewItem> selected_;
    std::weak_ptr<TabViewDelegate> delegate_;
    TabViewType type_ = TabViewType::topTabsBezelBorder;
};

}  // namespace platform::ui
