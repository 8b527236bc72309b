/*
 * A window's row as its maker and the nib see it. No constructor takes the factory, so the store
 * is assigned from outside after construction; the setters then keep what they are given, and the
 * two text getters return the kept value whether or not a field is connected.
 */
#pragma once

#include "Application/Switcher/MixedList/View/Image/NSImageStore.h"
#include "Application/Switcher/MixedList/View/MixedListCollectionViewItem.h"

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
class WindowMixedListCollectionViewItem : public MixedListCollectionViewItem {
public:
    static constexpr const char* reuseIdentifier = "WindowMixedListCollectionViewItem";

    WindowMixedListCollectionViewItem();
    explicit WindowMixedListCollectionViewItem(const platform::ui::Coder& coder);

    std::shared_ptr<NSImageStore> nsImageStore;

    void setHighlighted(bool highlighted) override;
    void setProcessIcon(std::optional<platform::Bitmap> icon);
    void setWindowTitle(std::optional<HighlightedString> title);
    void setProcessName(std::optional<HighlightedString> name);
    // Returns a reference to the row's own field, so the next setWindowTitle changes what the
    // caller sees through it.
    const std::optional<HighlightedString>& windowTitle() const { return windowTitle_; }
    const std::optional<HighlightedString>& processName() const { return processName_; }

    // The callback asks for the icon again, so an icon set before this outlet is connected is not
    // lost.
    platform::ui::Outlet<platform::ui::View> processIconLayer{this, "processIconLayer", [this] { updateProcessIconLayer(); }};
    platform::ui::Outlet<platform::ui::TextField> processNameTextField{this, "processNameTextField"};
    platform::ui::Outlet<platform::ui::TextField> windowTitleTextField{this, "windowTitleTextField"};
    platform::ui::Outlet<platform::ui::Box> highlightBox{this, "highlightBox"};

private:
    void updateProcessIconLayer();

    std::optional<platform::Bitmap> processIcon_;
    std::optional<HighlightedString> windowTitle_;
    std::optional<HighlightedString> processName_;
};

}  // namespace velmar
