#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "Application/Search/HighlightedString.h"
#include "Application/Search/StringAttributer.h"
#include "Application/Theme/GetsSearchMatchStyle.h"
#include "Application/Theme/GetsTheme.h"
#include "Platform/Graphics/Bitmap.h"
#include "Platform/UI/CollectionViews/CollectionView.h"
#include "Platform/UI/CollectionViews/CollectionViewItem.h"
#include "Platform/UI/Resources/Outlet.h"
#include "Platform/UI/Text/TextField.h"
#include "Platform/UI/Windows/TrackingArea.h"
#include "Support/Rx/DisposeBag.h"
#include "Support/Rx/Observable.h"
#include "Support/Rx/Single.h"

namespace velmar {

// One cell of the switcher's list, from the nib "TwoLinesWithAvatarIconCollectionViewItem": a
// background that shows the highlight, an avatar, and two lines of text with the matched
// characters underlined. Window cells report the pointer entering them (while hover tracking is on)
// and single clicks. Every property shows itself as soon as it is set; reuse clears all that a
// configuration set, the callbacks and hover tracking included. Main thread.
class TwoLinesWithAvatarIconCollectionViewItem : public platform::ui::CollectionViewItem {
public:
    static constexpr const char* reuseIdentifier = "TwoLinesWithAvatarIconCollectionViewItem";
    static platform::Color highlightColor() { return platform::Color::rgb(0.184, 0.424, 0.737); }
    static platform::Color normalColor() { return platform::Color::white(); }

    // Makes a cell and gives it its two attributers.
    struct Factory {
        std::shared_ptr<GetsTheme> getsTheme;
        std::shared_ptr<GetsSearchMatchStyle> getsSearchMatchStyle;

        std::shared_ptr<TwoLinesWithAvatarIconCollectionViewItem> makeItem(
            platform::ui::CollectionView& collectionView,
            const platform::ui::IndexPath& indexPath) const;
    };

    using Avatar = rx::Single<std::optional<platform::Bitmap>>;
    using EventCallback = std::function<void(const platform::ui::Event&)>;

    TwoLinesWithAvatarIconCollectionViewItem();
    explicit TwoLinesWithAvatarIconCollectionViewItem(const platform::ui::Coder& coder);

    std::optional<StringAttributer> primaryTextAttributer;
    std::optional<StringAttributer> secondaryTextAttributer;

    platform::ui::Outlet<platform::ui::View> backgroundView{this, "backgroundView", [this] { updateHighlight(); }};
    platform::ui::Outlet<platform::ui::View> avatarView{this, "avatarView", [this] { updateAvatar(); }};
    platform::ui::Outlet<platform::ui::TextField> primaryTextField{this, "primaryTextField",
                                                                   [this] { updatePrimaryText(); }};
    platform::ui::Outlet<platform::ui::TextField> secondaryTextField{this, "secondaryTextField",
                                                                     [this] { updateSecondaryText(); }};

    bool isHighlighted() const { return isHighlighted_; }
    void setHighlighted(bool highlighted);
    const std::optional<Avatar>& avatar() const { return avatar_; }
    void setAvatar(std::optional<Avatar> avatar);
    const std::optional<HighlightedString>& primaryText() const { return primaryText_; }
    void setPrimaryText(std::optional<HighlightedString> text);
    const std::optional<HighlightedString>& secondaryText() const { return secondaryText_; }
    void setSecondaryText(std::optional<HighlightedString> text);

    EventCallback onMouseEntered;
    EventCallback onSingleClick;

    // Follows a tracking stream (a window cell): the hover area exists between a true and a false.
    // Replaces the subscription of an earlier configuration.
    void followTrackingAreaEnabled(rx::Observable<bool> trackingAreaEnabledObservable);
    void setTrackingAreaEnabled(bool enabled);
    const std::shared_ptr<platform::ui::TrackingArea>& trackingArea() const { return trackingArea_; }

    void viewDidLoad() override;
    void prepareForReuse() override;
    void mouseEntered(const platform::ui::Event& event) override;
    void mouseDown(const platform::ui::Event& event) override;

private:
    void updateHighlight();
    void updateAvatar();
    void updatePrimaryText();
    void updateSecondaryText();

    bool isHighlighted_ = false;
    std::optional<Avatar> avatar_;
    std::optional<HighlightedString> primaryText_;
    std::optional<HighlightedString> secondaryText_;
    std::optional<rx::Observable<bool>> trackingAreaEnabledObservable_;
    std::shared_ptr<platform::ui::TrackingArea> trackingArea_;
    std::optional<rx::DisposeBag> disposeBag_;
    rx::DisposeBag objectLifeDisposeBag_;
};

}  // namespace velmar
