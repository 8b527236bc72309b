#pragma once

#include "Application/Switcher/MixedList/View/ProcessTitleMixedListCollectionViewItem.h"

namespace velmar {

// What a window row is given by its maker.
struct WindowMixedListCollectionViewItemFactory {
    StringAttributer standardStringAttributer;
    StringAttributer highlightedStringAttributer;
    std::shared_ptr<NSImageStore> nsImageStore;
    std::shared_ptr<GetsTheme> getsTheme;
};

// A window's row (nib and identifier "WindowMixedListCollectionViewItem"): the process icon, the
// process name and the window title.
class WindowMixedListCollectionViewItem : public ProcessTitleMixedListCollectionViewItem {
public:
    static constexpr const char* reuseIdentifier = "WindowMixedListCollectionViewItem";

    WindowMixedListCollectionViewItem() : ProcessTitleMixedListCollectionViewItem(reuseIdentifier) {}
    explicit WindowMixedListCollectionViewItem(const platform::ui::Coder& coder)
        : ProcessTitleMixedListCollectionViewItem(coder) {}

    void setWindowTitle(std::optional<HighlightedString> title) { setTitle(std::move(title)); }
    const std::optional<HighlightedString>& windowTitle() const { return title(); }

    platform::ui::Outlet<platform::ui::TextField> windowTitleTextField{this, "windowTitleTextField"};

protected:
    std::shared_ptr<platform::ui::TextField> titleTextField() const override { return windowTitleTextField.lock(); }
};

}  // namespace velmar
