/*
 * Builds the view tree of a list row in code and registers a builder for each row kind under its
 * reuse identifier. A build makes the row item, then its views from back to front, and connects
 * them to the item by outlet name. Those names are plain strings, so renaming an outlet in a row
 * class means changing it here as well.
 */
#include "Application/Switcher/MixedList/View/MixedListRowNibs.h"

#include "Application/Switcher/MixedList/View/InstalledApplicationMixedListCollectionViewItem.h"
#include "Application/Switcher/MixedList/View/TabMixedListCollectionViewItem.h"
#include "Application/Switcher/MixedList/View/WindowMixedListCollectionViewItem.h"

namespace velmar {

using platform::Rect;
using namespace platform::ui;

// applicationRow is tested first and decides the item class by itself. Otherwise the nib's own
// name tells a tab row from a window row, and twoTexts also sets the width of the first text.
void buildMixedListRowNib(NibLoader& nib, bool twoTexts, bool applicationRow) {
    std::shared_ptr<MixedListCollectionViewItem> item;
    if (applicationRow) {
        item = nib.instantiate<InstalledApplicationMixedListCollectionViewItem>();
    } else if (twoTexts && nib.nibName() == TabMixedListCollectionViewItem::reuseIdentifier) {
        item = nib.instantiate<TabMixedListCollectionViewItem>();
    } else {
        item = nib.instantiate<WindowMixedListCollectionViewItem>();
    }
    auto root = nib.make<View>(Rect(0, 0, 400, 32));
    auto box = nib.make<Box>(Rect(0, 0, 400, 32));
    // Starts hidden to agree with a new row, whose highlight flag is false.
    box->setHidden(true);
    // Added before the icon and the texts so that they are drawn over it.
    root->addSubview(box);
    nib.connect(item, "highlightBox", box);
    std::shared_ptr<View> icon;
    if (applicationRow) {
        auto imageView = nib.make<ImageView>(Rect(8, 4, 24, 24));
        // A layer is needed because the icon loading writes the bitmap into the view's layer and
        // gives up when there is none.
        imageView->setWantsLayer(true);
        // Shares the frame of the layer-backed view but is added earlier, so it lies beneath it;
        // each has its own outlet.
        auto plain = nib.make<ImageView>(Rect(8, 4, 24, 24));
        root->addSubview(plain);
        nib.connect(item, "applicationIconImageView", plain);
        icon = imageView;
    } else {
        icon = nib.make<View>(Rect(8, 4, 24, 24));
        icon->setWantsLayer(true);
    }
    root->addSubview(icon);
    // Beside a second text the field ends at 40 + 120 = 160, ten points before the next one at
    // 170. Alone it ends at 390, where the second text would end too.
    auto first = nib.make<TextField>(Rect(40, 8, twoTexts ? 120 : 350, 16));
    first->setEditable(false);
    first->setBezeled(false);
    root->addSubview(first);
    nib.connect(item, "view", root);
    if (applicationRow) {
        nib.connect(item, "applicationIconLayer", icon);
        nib.connect(item, "applicationNameTextField", first);
        // Application rows have no second text and different outlet names, so they are complete
        // here.
        return;
    }
    nib.connect(item, "processIconLayer", icon);
    nib.connect(item, "processNameTextField", first);
    auto second = nib.make<TextField>(Rect(170, 8, 220, 16));
    second->setEditable(false);
    second->setBezeled(false);
    root->addSubview(second);
    nib.connect(item, nib.nibName() == TabMixedListCollectionViewItem::reuseIdentifier ? "tabTitleTextField"
                                                                                   : "windowTitleTextField",
                second);
}

namespace {

// The constant exists for its initialiser, which performs the registrations during static
// initialisation. Each builder receives its loader as an argument, so every load makes fresh
// views.
[[maybe_unused]] const bool nibsRegistered = [] {
    Nib::registerNib(WindowMixedListCollectionViewItem::reuseIdentifier,
                     [](NibLoader& nib) { buildMixedListRowNib(nib, true, false); });
    Nib::registerNib(TabMixedListCollectionViewItem::reuseIdentifier,
                     [](NibLoader& nib) { buildMixedListRowNib(nib, true, false); });
    Nib::registerNib(InstalledApplicationMixedListCollectionViewItem::reuseIdentifier,
                     [](NibLoader& nib) { buildMixedListRowNib(nib, false, true); });
    return true;
}();

}  // namespace

}  // namespace velmar
