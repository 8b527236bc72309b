/*
 * Stores a row's title, process name and icon, and passes each to its view when it is set. A
 * highlight change renders both texts again from the stored values.
 */
#include "Application/Switcher/MixedList/View/ProcessTitleMixedListCollectionViewItem.h"

namespace velmar {

void ProcessTitleMixedListCollectionViewItem::setHighlighted(bool highlighted) {
    MixedListCollectionViewItem::setHighlighted(highlighted);
    // An unconnected box is skipped.
    if (auto box = highlightBox.lock()) {
        box->setHidden(!highlighted);
    }
    // Comes after the base class has taken the new state. The locked pointer is a temporary that
    // holds the field only until the call ends.
    render(processName_, processNameTextField.lock().get());
    render(title_, titleTextField().get());
}

void ProcessTitleMixedListCollectionViewItem::setProcessIcon(std::optional<platform::Bitmap> icon) {
    processIcon_ = std::move(icon);
    updateProcessIconLayer();
}

void ProcessTitleMixedListCollectionViewItem::setTitle(std::optional<HighlightedString> title) {
    title_ = std::move(title);
    render(title_, titleTextField().get());
}

void ProcessTitleMixedListCollectionViewItem::setProcessName(std::optional<HighlightedString> name) {
    processName_ = std::move(name);
    render(processName_, processNameTextField.lock().get());
}

void ProcessTitleMixedListCollectionViewItem::updateProcessIconLayer() {
    loadIcon(processIconLayer.lock().get(), nsImageStore, processIcon_);
}

}  // namespace velmar
