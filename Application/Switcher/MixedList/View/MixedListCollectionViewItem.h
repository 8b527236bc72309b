#pragma once

#include <memory>
#include <optional>

#include "Application/Search/HighlightedString.h"
#include "Application/Search/StringAttributer.h"
#include "Application/Theme/GetsTheme.h"
#include "Platform/UI/CollectionViews/CollectionViewItem.h"
#include "Platform/UI/Resources/Outlet.h"
#include "Platform/UI/Text/TextField.h"
#include "Platform/UI/Views/Box.h"
#include "Support/Rx/DisposeBag.h"
#include "Support/Rx/Single.h"

namespace velmar {

class MixedListCollectionViewItem;

// Told when a row of the list is double-clicked.
class MixedListCollectionViewItemDelegate {
public:
    virtual ~MixedListCollectionViewItemDelegate() = default;
    virtual void itemDoubleClicked(MixedListCollectionViewItem& item) = 0;
};

// A row of the list-style switcher and of the extraneous-window reporter: its own highlight, kept
// apart from the collection view's selection, and a double click reported to a weak delegate after
// the collection view has handled the click. The rows' text and icon rules live here too: a
// highlighted row renders with the highlighted attributer in white, another with the standard one
// in the theme's colour; an icon is asked for at the icon layer's exact pixel size, and each new icon
// ends the load of the one before. Main thread.
class MixedListCollectionViewItem : public platform::ui::CollectionViewItem {
public:
    using CollectionViewItem::CollectionViewItem;

    bool isHighlighted() const { return isHighlighted_; }
    virtual void setHighlighted(bool highlighted) { isHighlighted_ = highlighted; }

    std::weak_ptr<MixedListCollectionViewItemDelegate> delegate;

    std::optional<StringAttributer> standardStringAttributer;
    std::optional<StringAttributer> highlightedStringAttributer;
    std::shared_ptr<GetsTheme> getsTheme;

    void mouseDown(const platform::ui::Event& event) override;

protected:
    // Renders a text into a field by the row's state; nothing for an absent text.
    void render(const std::optional<HighlightedString>& text, platform::ui::TextField* field) const;
    // Loads an icon into a view's layer at the layer's pixel size; an absent request empties it.
    using IconRequest =
        std::function<rx::Single<std::optional<platform::Bitmap>>(double width, double height)>;
    void loadIcon(platform::ui::View* view, const IconRequest& request);

private:
    bool isHighlighted_ = false;
    std::optional<rx::DisposeBag> iconDisposeBag_;
};

}  // namespace velmar
