#pragma once

#include <memory>
#include <vector>

#include "Platform/UI/Views/View.h"
#include "Platform/UI/Windows/DisplayGeneration.h"

// A tab view: pages (items) of which one is shown. Selecting a page tells the old page's view
// controllers they will disappear and the new page's they will appear, swaps the views, then tells
// both they did (see ViewController). Adding the first page selects it.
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
    void setTabViewType(TabViewType type) {
        displayMayHaveChanged();
        type_ = type;
    }

    // Where the page's view goes.
    Rect contentRect() const;

    void setFrame(Rect frame) override;

private:
    friend class TabViewItem;
    void showView(const std::shared_ptr<TabViewItem>& item, const std::shared_ptr<View>& oldView);

    std::vector<std::shared_ptr<TabViewItem>> items_;
    std::weak_ptr<TabViewItem> selected_;
    std::weak_ptr<TabViewDelegate> delegate_;
    TabViewType type_ = TabViewType::topTabsBezelBorder;
};

}  // namespace platform::ui
