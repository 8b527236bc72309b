/*
 * Registers the layout of the drill-down bar in code and creates its controller on the first
 * request. The controller asks for the layout by `nibName`, so the registration has to have run
 * under that same name before the view loads.
 */
#include "Application/Switcher/MixedList/View/DrillDown/DrillDownInfoBarViewController.h"

#include "Platform/UI/Resources/Nib.h"
#include "Platform/UI/Views/View.h"

namespace velmar {

using platform::Rect;
using namespace platform::ui;

namespace {

// Nothing reads the flag; it exists so that its initialiser registers the nib.
[[maybe_unused]] const bool drillDownInfoBarViewControllerNibRegistered = [] {
    Nib::registerNib(DrillDownInfoBarViewController::nibName, [](NibLoader& nib) {
        auto root = nib.make<View>(Rect(0, 0, 400, 32));
        // Centred vertically: (32 - 24) / 2 leaves 4 above and below.
        auto icon = nib.make<View>(Rect(8, 4, 24, 24));
        icon->setWantsLayer(true);
        root->addSubview(icon);
        nib.connectOwner("view", root);
        // Has to match the name given to the controller's outlet.
        nib.connectOwner("processImageLayer", icon);
    });
    return true;
}();

}  // namespace

DrillDownInfoBarViewController::DrillDownInfoBarViewController(std::shared_ptr<NSImageStore> nsImageStore)
    : ViewController(nibName), nsImageStore_(std::move(nsImageStore)) {}

std::shared_ptr<DrillDownInfoBarViewController> DrillDownInfoBarDataSource::get() {
    if (!get_) {
        get_ = std::make_shared<DrillDownInfoBarViewController>(nsImageStore_);
    }
    return get_;
}

}  // namespace velmar
