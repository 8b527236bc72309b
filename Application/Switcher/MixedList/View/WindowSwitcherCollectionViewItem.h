#pragma once

#include "Platform/UI/Images/ImageView.h"
#include "Platform/UI/Text/TextField.h"
#include "Platform/UI/CollectionViews/CollectionViewItem.h"
#include "Platform/UI/Resources/Outlet.h"

namespace velmar {

// A class that interface files name (a window's cell of an earlier switcher layout); no code makes it or reads its outlets.
class WindowSwitcherCollectionViewItem : public platform::ui::CollectionViewItem {
public:
    using CollectionViewItem::CollectionViewItem;

    // Held strongly, as the interface file has it.
    platform::ui::Outlet<platform::ui::TextField, true> titleTextField{this, "titleTextField"};
    platform::ui::Outlet<platform::ui::ImageView> standardBackgroundImage{this, "standardBackgroundImage"};
    platform::ui::Outlet<platform::ui::ImageView> highlightedBackgroundImage{this, "highlightedBackgroundImage"};
};

}  // namespace velmar
