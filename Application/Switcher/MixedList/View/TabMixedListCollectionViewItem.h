/*
 * Gives a browser tab's row its data and its connections to the nib. Values arrive through the
 * setters and are kept in private fields, while outlets may be connected before or after that; the
 * icon is asked for on either event, the texts on a setter call or a highlight change.
 */
#pragma once

#include "Application/Switcher/MixedList/View/Image/NSImageStore.h"
#include "Application/Switcher/MixedList/View/MixedListCollectionViewItem.h"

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
class TabMixedListCollectionViewItem : public MixedListCollectionViewItem {
public:
    // Handed to the base class by the constructor without a coder; the coder constructor does not
    // pass it.
    static constexpr const char* reuseIdentifier = "TabMixedListCollectionViewItem";

    TabMixedListCollectionViewItem();
    explicit TabMixedListCollectionViewItem(const platform::ui::Coder& coder);

    // Assigning it starts no loading, so it must be set before setProcessIcon for that call to
    // make a request.
    std::shared_ptr<NSImageStore> nsImageStore;

    void setHighlighted(bool highlighted) override;
    void setProcessIcon(std::optional<platform::Bitmap> icon);
    void setTabTitle(std::optional<HighlightedString> title);
    void setProcessName(std::optional<HighlightedString> name);

    platform::ui::Outlet<platform::ui::View> processIconLayer{this, "processIconLayer", [this] { updateProcessIconLayer(); }};
    platform::ui::Outlet<platform::ui::TextField> processNameTextField{this, "processNameTextField"};
    platform::ui::Outlet<platform::ui::TextField> tabTitleTextField{this, "tabTitleTextField"};
    platform::ui::Outlet<platform::ui::Box> highlightBox{this, "highlightBox"};

private:
    void updateProcessIconLayer();

    std::optional<platform::Bitmap> processIcon_;
    std::optional<HighlightedString> tabTitle_;
    std::optional<HighlightedString> processName_;
};

}  // namespace velmar
