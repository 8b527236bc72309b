/*
 * Declares the row for an installed application and the bundle of dependencies its maker copies
 * into it. Values set on the row are stored as well as shown, so they can be drawn again later.
 * The image store has to be set before the icon URL, because setting the URL starts loading at
 * once.
 */
#pragma once

#include "Application/Switcher/MixedList/View/Image/LocalImageStore.h"
#include "Application/Switcher/MixedList/View/MixedListCollectionViewItem.h"
#include "Platform/UI/Images/ImageView.h"

namespace velmar {

// What an installed-application row is given by its maker.
struct InstalledApplicationMixedListCollectionViewItemFactory {
    StringAttributer standardStringAttributer;
    StringAttributer highlightedStringAttributer;
    std::shared_ptr<LocalImageStore> localImageStore;
    std::shared_ptr<GetsTheme> getsTheme;
};

// An installed application's row (nib and identifier "InstalledApplicationMixedListCollectionViewItem"):
// the icon of its icon file and its name.
class InstalledApplicationMixedListCollectionViewItem : public MixedListCollectionViewItem {
public:
    static constexpr const char* reuseIdentifier = "InstalledApplicationMixedListCollectionViewItem";

    InstalledApplicationMixedListCollectionViewItem();
    explicit InstalledApplicationMixedListCollectionViewItem(const platform::ui::Coder& coder);

    // Read at each icon load; replacing it does not reload an icon by itself.
    std::shared_ptr<LocalImageStore> localImageStore;

    void setHighlighted(bool highlighted) override;
    void setApplicationName(std::optional<HighlightedString> name);
    void setApplicationIconURL(std::optional<platform::URL> url);

    platform::ui::Outlet<platform::ui::ImageView> applicationIconImageView{this, "applicationIconImageView"};
    // The callback loads the icon from the stored URL, so the load does not depend on
    // setApplicationIconURL alone.
    platform::ui::Outlet<platform::ui::ImageView> applicationIconLayer{this, "applicationIconLayer",
                                                                       [this] { updateApplicationIconLayer(); }};
    platform::ui::Outlet<platform::ui::TextField> applicationNameTextField{this, "applicationNameTextField"};
    platform::ui::Outlet<platform::ui::Box> highlightBox{this, "highlightBox"};

private:
    void updateApplicationIconLayer();

    // Kept beside the text field because setHighlighted has to render the name again without being
    // given it.
    std::optional<HighlightedString> applicationName_;
    std::optional<platform::URL> applicationIconURL_;
};

}  // namespace velmar
