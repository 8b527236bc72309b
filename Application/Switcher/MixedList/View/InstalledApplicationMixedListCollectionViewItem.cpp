/*
 * Keeps the name and icon URL of an application row and draws them again whenever one of them or
 * the highlight changes. The setters store the value first and then pass it on to the inherited
 * render or loadIcon.
 */
#include "Application/Switcher/MixedList/View/InstalledApplicationMixedListCollectionViewItem.h"

namespace velmar {

InstalledApplicationMixedListCollectionViewItem::InstalledApplicationMixedListCollectionViewItem()
    : MixedListCollectionViewItem(reuseIdentifier) {}

InstalledApplicationMixedListCollectionViewItem::InstalledApplicationMixedListCollectionViewItem(
    const platform::ui::Coder& coder)
    : MixedListCollectionViewItem(coder) {}

void InstalledApplicationMixedListCollectionViewItem::setHighlighted(bool highlighted) {
    MixedListCollectionViewItem::setHighlighted(highlighted);
    // The outlet may have no view behind it, in which case only the box is skipped.
    if (auto box = highlightBox.lock()) {
        box->setHidden(!highlighted);
    }
    // The base class has taken the new highlight state by now, so the stored name is drawn again
    // under it.
    render(applicationName_, applicationNameTextField.lock().get());
}

void InstalledApplicationMixedListCollectionViewItem::setApplicationName(std::optional<HighlightedString> name) {
    applicationName_ = std::move(name);
    render(applicationName_, applicationNameTextField.lock().get());
}

void InstalledApplicationMixedListCollectionViewItem::setApplicationIconURL(std::optional<platform::URL> url) {
    applicationIconURL_ = std::move(url);
    updateApplicationIconLayer();
}

void InstalledApplicationMixedListCollectionViewItem::updateApplicationIconLayer() {
    loadIcon(applicationIconLayer.lock().get(), localImageStore, applicationIconURL_);
}

}  // namespace velmar
