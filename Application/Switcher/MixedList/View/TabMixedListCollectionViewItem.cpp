/*
 * Pushes a tab row's stored icon and texts into its outlets. Each setter stores its value first
 * and then draws from the stored copy, so a highlight change can draw both texts again without the
 * caller giving them once more.
 */
#include "Application/Switcher/MixedList/View/TabMixedListCollectionViewItem.h"

namespace velmar {

TabMixedListCollectionViewItem::TabMixedListCollectionViewItem() : MixedListCollectionViewItem(reuseIdentifier) {}

TabMixedListCollectionViewItem::TabMixedListCollectionViewItem(const platform::ui::Coder& coder)
    : MixedListCollectionViewItem(coder) {}

void TabMixedListCollectionViewItem::setHighlighted(bool highlighted) {
    MixedListCollectionViewItem::setHighlighted(highlighted);
    if (auto box = highlightBox.lock()) {
        box->setHidden(!highlighted);
    }
    render(processName_, processNameTextField.lock().get());
    render(tabTitle_, tabTitleTextField.lock().get());
}

void TabMixedListCollectionViewItem::setProcessIcon(std::optional<platform::Bitmap> icon) {
    processIcon_ = std::move(icon);
    updateProcessIconLayer();
}

void TabMixedListCollectionViewItem::setTabTitle(std::optional<HighlightedString> title) {
    tabTitle_ = std::move(title);
    render(tabTitle_, tabTitleTextField.lock().get());
}

void TabMixedListCollectionViewItem::setProcessName(std::optional<HighlightedString> name) {
    processName_ = std::move(name);
    render(processName_, processNameTextField.lock().get());
}

void TabMixedListCollectionViewItem::updateProcessIconLayer() {
    IconRequest request;
    // Without an icon or a store the request stays empty, and loadIcon is still called with it.
    // The closure copies both, so a request already handed over does not change when the row gets
    // another icon.
    if (processIcon_ && nsImageStore) {
        request = [store = nsImageStore, icon = *processIcon_](double width, double height) {
            return store->image(icon, width, height);
        };
    }
    loadIcon(processIconLayer.lock().get(), request);
}

}  // namespace velmar
