#pragma once

#include "Application/Switcher/MixedList/View/ProcessTitleMixedListCollectionViewItem.h"

namespace velmar {

// What a tab row is given by its maker.
struct TabMixedListCollectionViewItemFactory {
    StringAttributer standardStringAttributer;
    StringAttributer highlightedStringAttributer;
    std::shared_ptr<NSImageStore> nsImageStore;
    std::shared_ptr<GetsTheme> getsTheme;
};

// A browser tab's row (nib and identifier "TabMixedListCollectionViewItem"): the process icon, the
// process name and the tab title.
class TabMixedListCollectionViewItem : public ProcessTitleMixedListCollectionViewItem {
public:
    static constexpr const char* reuseIdentifier = "TabMixedListCollectionViewItem";

    TabMixedListCollectionViewItem() : ProcessTitleMixedListCollectionViewItem(reuseIdentifier) {}
    explicit TabMixedListCollectionViewItem(const platform::ui::Coder& coder)
        : ProcessTitleMixedListCollectionViewItem(coder) {}

    void setTabTitle(std::optional<HighlightedString> title) { setTitle(std::move(title)); }
    const std::optional<HighlightedString>& tabTitle() const { return title(); }

    platform::ui::Outlet<platform::ui::TextField> tabTitleTextField{this, "tabTitleTextField"};

protected:
    std::shared_ptr<platform::ui::TextField> titleTextField() const override { return tabTitleTextField.lock(); }
};

}  // namespace velmar
