#pragma once

#include <memory>

#include "Application/Search/StringAttributer.h"
#include "Application/Switcher/MixedList/View/Image/NSImageStore.h"
#include "Application/Switcher/MixedList/View/WindowMixedListCollectionViewItem.h"
#include "Application/Switcher/MixedList/WindowMixedListDataItem.h"
#include "Application/Theme/GetsTheme.h"
#include "Platform/UI/CollectionViews/CollectionView.h"

namespace velmar {

// Makes the reporter's rows: a window row with the process icon, the window title and the process
// name, in the current theme.
struct ExtraneousWindowReporterCollectionViewItemFactory {
    // What the chosen row is filled with.
    static platform::Color selectionColor();

    StringAttributer standardStringAttributer;
    StringAttributer highlightedStringAttributer;
    std::shared_ptr<NSImageStore> nsImageStore;
    std::shared_ptr<GetsTheme> getsTheme;

    std::shared_ptr<WindowMixedListCollectionViewItem> makeItem(platform::ui::CollectionView& collectionView,
                                                                const platform::ui::IndexPath& indexPath,
                                                                const WindowMixedListDataItem& item) const;
};

}  // namespace velmar
