#pragma once

#include <memory>
#include <optional>

#include "Application/Switcher/MixedList/View/Image/NSImageStore.h"
#include "Application/Switcher/MixedList/View/MixedListCollectionViewItem.h"

namespace velmar {

// What the window row and the tab row share: the process icon, drawn through the icon store at the
// icon layer's pixel size; the process name; and a title, each text drawn again when it or the
// highlight changes. Each row names its own title field.
class ProcessTitleMixedListCollectionViewItem : public MixedListCollectionViewItem {
public:
    std::shared_ptr<NSImageStore> nsImageStore;

    void setHighlighted(bool highlighted) override;
    void setProcessIcon(std::optional<platform::Bitmap> icon);
    void setProcessName(std::optional<HighlightedString> name);
    const std::optional<HighlightedString>& processName() const { return processName_; }

    platform::ui::Outlet<platform::ui::View> processIconLayer{this, "processIconLayer", [this] { updateProcessIconLayer(); }};
    platform::ui::Outlet<platform::ui::TextField> processNameTextField{this, "processNameTextField"};
    platform::ui::Outlet<platform::ui::Box> highlightBox{this, "highlightBox"};

protected:
    using MixedListCollectionViewItem::MixedListCollectionViewItem;

    void setTitle(std::optional<HighlightedString> title);
    const std::optional<HighlightedString>& title() const { return title_; }
    // The row's own title field; null while it is not connected.
    virtual std::shared_ptr<platform::ui::TextField> titleTextField() const = 0;

private:
    void updateProcessIconLayer();

    std::optional<platform::Bitmap> processIcon_;
    std::optional<HighlightedString> title_;
    std::optional<HighlightedString> processName_;
};

}  // namespace velmar
