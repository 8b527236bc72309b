/*
 * Builds a collection view item from a nib name and an optional bundle, or from a coder, by
 * handing everything on to ViewController.
 */
#include "Platform/UI/CollectionViewItem.h"

#include "Platform/UI/ImageView.h"
#include "Platform/UI/TextField.h"

namespace platform::ui {

CollectionViewItem::CollectionViewItem(std::string nibName, std::optional<Bundle> bundle)
    : ViewController(std::move(nibName), std::move(bundle)) {}

CollectionViewItem::CollectionViewItem(const Coder& coder) : ViewController(coder) {}

}  // namespace platform::ui
