/*
 * Draws a window's row from three stored values: icon, title and process name. A setter replaces
 * one value and refreshes its own outlet; setHighlighted runs the base class first, then shows or
 * hides the box and draws both texts for the new state. Drawing text and loading the icon are left
 * to render and loadIcon.
 */
#include "Application/Switcher/MixedList/View/WindowMixedListCollectionViewItem.h"

namespace velmar {

WindowMixedListCollectionViewItem::WindowMixedListCollectionViewItem() : MixedListCollectionViewItem(reuseIdentifier) {}

WindowMixedListCollectionViewItem::WindowMixedListCollectionViewItem(const platform::ui::Coder& coder)
    : MixedListCollectionViewItem(coder) {}

void WindowMixedListCollectionViewItem::setHighlighted(bool highlighted) {
    MixedListCollectionViewItem::setHighlighted(highlighted);
    if (auto box = highlightBox.lock()) {
        box->setHidden(!highlighted);
    }
    // The temporary shared pointer from lock() lives until the call returns, so the field cannot
    // go away while it is being drawn.
    render(processName_, processNameTextField.lock().get());
    render(windowTitle_, windowTitleTextField.lock().get());
}

void WindowMixedListCollectionViewItem::setProcessIcon(std::optional<platform::Bitmap> icon) {
    processIcon_ = std::move(icon);
    updateProcessIconLayer();
}

void WindowMixedListCollectionViewItem::setWindowTitle(std::optional<HighlightedString> title) {
    windowTitle_ = std::move(title);
    render(windowTitle_, windowTitleTextField.lock().get());
}

void WindowMixedListCollectionViewItem::setProcessName(std::optional<HighlightedString> name) {
    processName_ = std::move(name);
    render(processName_, processNameTextField.lock().get());
}

void WindowMixedListCollectionViewItem::updateProcessIconLayer() {
    IconRequest request;
    if (processIcon_ && nsImageStore) {
        request = [store = nsImageStore, icon = *processIcon_](double width, double height) {
            return store->image(icon, width, height);
        };
    }
    loadIcon(processIconLayer.lock().get(), request);
}

}  // namespace velmar
