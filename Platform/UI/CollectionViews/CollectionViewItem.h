#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Platform/UI/Images/ImageView.h"
#include "Platform/UI/Resources/Outlet.h"
#include "Platform/UI/Text/TextField.h"
#include "Platform/UI/Windows/DisplayGeneration.h"
#include "Platform/UI/Windows/ViewController.h"

// An item of a collection view: a view controller whose view the collection view shows at the
// item's place. Items are reused: when an item scrolls out of view (or the data is reloaded) it
// waits under its identifier, and makeItem() hands it out again after prepareForReuse().
namespace platform::ui {

class CollectionView;

enum class CollectionViewItemHighlightState {
    none = 0,
    forSelection = 1,
    forDeselection = 2,
    asDropTarget = 3
};

class CollectionViewItem : public ViewController {
public:
    explicit CollectionViewItem(std::string nibName = {}, std::optional<Bundle> bundle = std::nullopt);
    explicit CollectionViewItem(const Coder& coder);

    bool isSelected() const { return selected_; }
    // The collection view sets it as the selection changes.
    virtual void setSelected(bool selected) {
        displayMayHaveChanged();
        selected_ = selected;
    }
    CollectionViewItemHighlightState highlightState() const { return highlightState_; }
    virtual void setHighlightState(CollectionViewItemHighlightState state) {
        displayMayHaveChanged();
        highlightState_ = state;
    }

    std::shared_ptr<CollectionView> collectionView() const { return collectionView_.lock(); }
    // The identifier it was made for (its reuse queue).
    const std::string& identifier() const { return identifier_; }

    // Called when the item is handed out again by makeItem().
    virtual void prepareForReuse() {}
    int reuseCount() const { return reuses_; }

    Outlet<TextField> textField{this, "textField"};
    Outlet<ImageView> imageView{this, "imageView"};

private:
    friend class CollectionView;

    bool selected_ = false;
    CollectionViewItemHighlightState highlightState_ = CollectionViewItemHighlightState::none;
    std::weak_ptr<CollectionView> collectionView_;
    std::string identifier_;
    int reuses_ = 0;
};

}  // namespace platform::ui
