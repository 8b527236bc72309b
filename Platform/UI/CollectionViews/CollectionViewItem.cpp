/*
 * Forwards both ways of constructing an item, by nib name and bundle or from a coder, to the view
 * controller base.
 */
#include "Platform/UI/CollectionViews/CollectionViewItem.h"

#include "Platform/UI/Images/ImageView.h"
#include "Platform/UI/Text/TextField.h"

namespace platform::ui {

CollectionViewItem::CollectionViewItem(std::string nibName, std::optional<Bundle> bundle)
    : ViewController(std::move(nibName), std::move(bundle)) {}

CollectionViewItem::CollectionViewItem(const Coder& coder) : ViewController(coder) {}

}  // namespace platform::ui
