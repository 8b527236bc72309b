/*
 * Shows a tab by starting the load of its process's icon, then setting the tab title and the
 * process name with their matches marked.
 */
#include "Application/Switcher/MixedList/View/Preview/TabMixedListPreview.h"

#include "Application/Switcher/MixedList/View/ShownTitle.h"
#include "Platform/UI/Images/Image.h"

namespace velmar {

void TabMixedListPreview::update() {
    Theme theme = getsTheme_->getTheme();
    // Copied into the render, which may run after another item has replaced this one; a process
    // without an icon empties the layer.
    auto icon = dataItem_->process->icon;
    loadIcon([icon]() -> std::shared_ptr<const platform::ui::Image> {
        return icon ? platform::ui::Image::withBitmap(*icon) : nullptr;
    });
    setCentred(*titleTextField,
               stringAttributer_.attributedString(shownTitle(dataItem_->tab.title, dataItem_->tabTitleMatchingIndices)),
               theme);
    setCentred(*subTextField,
               stringAttributer_.attributedString(
                   shownTitle(dataItem_->process->name, dataItem_->processNameMatchingIndices)),
               theme);
}

}  // namespace velmar
