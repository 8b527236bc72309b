/*
 * Builds the cells of the switcher's list and keeps what they show in step with what is set on
 * them. The nib function creates the parts and connects them to the outlets, and the factory takes
 * a cell from the collection view and gives it its attributers. Each setter stores its value and
 * calls an update method, which does nothing while its part is unconnected; connecting the outlet
 * runs the same update again, so early values are not lost. Attributers must be in place before
 * the texts, because assigning one redraws nothing.
 */
#include "Application/Switcher/MixedList/View/Immersive/TwoLinesWithAvatarIconCollectionViewItem.h"

#include "Application/Search/ThemeColorMatchAttributesGetter.h"
#include "Application/Switcher/MixedList/View/Immersive/TwoLinesWithAvatarIconCollectionView.h"
#include "Platform/UI/Resources/Bindings.h"
#include "Platform/UI/Resources/Nib.h"
#include "Support/Base/BrokenInvariant.h"
#include "Support/Rx/MainScheduler.h"

namespace velmar {

using platform::Color;
using platform::Rect;
using namespace platform::ui;

namespace {

// The cell's interface file: the parts named by identifier so the root view can keep them placed.
void buildItemNib(NibLoader& nib) {
    // The identifiers must match those the root view looks for in frameDidChange, or a part would
    // keep its first frame when the cell is resized. The frames here are the ones that layout
    // gives for 600 by 64.
    auto item = nib.instantiate<TwoLinesWithAvatarIconCollectionViewItem>();
    auto root = nib.make<TwoLinesWithAvatarIconCollectionView>(Rect(0, 0, 600, 64));
    auto background = nib.make<View>(Rect(0, 0, 600, 64));
    background->setIdentifier("background");
    background->setWantsLayer(true);
    auto avatar = nib.make<View>(Rect(16, 16, 32, 32));
    avatar->setIdentifier("avatar");
    avatar->setWantsLayer(true);
    avatar->layer()->setContentsGravity(ContentsGravity::resizeAspect);
    auto primary = TextField::label("", Rect(60, 32, 528, 20));
    primary->setIdentifier("primary");
    primary->setFont(platform::Font::systemFont(15));
    primary->setTextColor(Color::grey(0.0, 0.87));
    auto secondary = TextField::label("", Rect(60, 12, 528, 18));
    secondary->setIdentifier("secondary");
    secondary->setFont(platform::Font::systemFont(12));
    secondary->setTextColor(Color::grey(0.0, 0.54));
    // The background is added first so that it lies behind the avatar and the texts.
    root->addSubview(background);
    root->addSubview(avatar);
    root->addSubview(primary);
    root->addSubview(secondary);
    // These names must equal the ones the outlets are declared with in the header.
    nib.connect(item, "view", root);
    nib.connect(item, "backgroundView", background);
    nib.connect(item, "avatarView", avatar);
    nib.connect(item, "primaryTextField", primary);
    nib.connect(item, "secondaryTextField", secondary);
}

// The constant exists for its initialiser, which registers the nib during static initialisation,
// before a list asks for a cell by this identifier.
[[maybe_unused]] const bool itemNibRegistered = [] {
    Nib::registerNib(TwoLinesWithAvatarIconCollectionViewItem::reuseIdentifier, buildItemNib);
    return true;
}();

// The colour function ignores the theme, so the text colour is the same in all of them. It
// captures alpha by value because it is kept after this call returns.
StringAttributer attributer(const TwoLinesWithAvatarIconCollectionViewItem::Factory& factory, double alpha) {
    return StringAttributer{
        factory.getsTheme,
        std::make_shared<ThemeColorMatchAttributesGetter>([alpha](Theme) { return Color::grey(0.0, alpha); }),
        factory.getsSearchMatchStyle};
}

}  // namespace

std::shared_ptr<TwoLinesWithAvatarIconCollectionViewItem>
TwoLinesWithAvatarIconCollectionViewItem::Factory::makeItem(CollectionView& collectionView,
                                                            const IndexPath& indexPath) const {
    auto item = std::dynamic_pointer_cast<TwoLinesWithAvatarIconCollectionViewItem>(
        collectionView.makeItem(reuseIdentifier, indexPath));
    if (!item) {
        base::stopOnBrokenInvariant("the item made for \"" + std::string(reuseIdentifier) +
                                    "\" is of another class");
    }
    // The alphas repeat the text colours set in the nib, so attributed text is as dark as plain
    // text. They are set on recycled cells as well as new ones.
    item->primaryTextAttributer = attributer(*this, 0.87);
    item->secondaryTextAttributer = attributer(*this, 0.54);
    return item;
}

TwoLinesWithAvatarIconCollectionViewItem::TwoLinesWithAvatarIconCollectionViewItem()
    : CollectionViewItem(reuseIdentifier) {}

TwoLinesWithAvatarIconCollectionViewItem::TwoLinesWithAvatarIconCollectionViewItem(const Coder& coder)
    : CollectionViewItem(coder) {}

void TwoLinesWithAvatarIconCollectionViewItem::setHighlighted(bool highlighted) {
    isHighlighted_ = highlighted;
    updateHighlight();
}

void TwoLinesWithAvatarIconCollectionViewItem::setAvatar(std::optional<Avatar> avatar) {
    avatar_ = std::move(avatar);
    updateAvatar();
}

void TwoLinesWithAvatarIconCollectionViewItem::setPrimaryText(std::optional<HighlightedString> text) {
    primaryText_ = std::move(text);
    updatePrimaryText();
}

void TwoLinesWithAvatarIconCollectionViewItem::setSecondaryText(std::optional<HighlightedString> text) {
    secondaryText_ = std::move(text);
    updateSecondaryText();
}

void TwoLinesWithAvatarIconCollectionViewItem::followTrackingAreaEnabled(rx::Observable<bool> observable) {
    trackingAreaEnabledObservable_ = observable;
    // Replacing the bag ends the earlier subscription, so a stream from a previous row can no
    // longer switch this cell's tracking.
    objectLifeDisposeBag_ = rx::DisposeBag();
    // The cell owns the bag that holds the subscription; a strong pointer in the callback could
    // keep the cell alive through its own member.
    std::weak_ptr<TwoLinesWithAvatarIconCollectionViewItem> weakSelf =
        self<TwoLinesWithAvatarIconCollectionViewItem>();
    observable
        .subscribe([weakSelf](const bool& enabled) {
            if (auto cell = weakSelf.lock()) {
                cell->setTrackingAreaEnabled(enabled);
            }
        })
        .disposed(objectLifeDisposeBag_);
}

// The old area is removed before a new one is made, so two calls with true leave one area and not
// two. Without a loaded view no area is made.
void TwoLinesWithAvatarIconCollectionViewItem::setTrackingAreaEnabled(bool enabled) {
    auto root = isViewLoaded() ? view() : nullptr;
    if (trackingArea_ && root) {
        root->removeTrackingArea(trackingArea_);
    }
    trackingArea_ = nullptr;
    if (!enabled || !root) {
        return;
    }
    // With inVisibleRect the area follows the visible part of the view, so the rectangle stays
    // empty. The cell is the owner, which brings the events to mouseEntered.
    trackingArea_ = TrackingArea::make(
        Rect(), tracking::mouseEnteredAndExited | tracking::activeInKeyWindow | tracking::inVisibleRect,
        self<Responder>());
    root->addTrackingArea(trackingArea_);
}

void TwoLinesWithAvatarIconCollectionViewItem::viewDidLoad() {
    CollectionViewItem::viewDidLoad();
    if (auto background = backgroundView.lock(); background && background->layer()) {
        background->layer()->setBackgroundColor(normalColor());
    }
}

void TwoLinesWithAvatarIconCollectionViewItem::prepareForReuse() {
    CollectionViewItem::prepareForReuse();
    disposeBag_.reset();
    // Going through the setters clears the connected views too, not just the stored values.
    setHighlighted(false);
    setAvatar(std::nullopt);
    setPrimaryText(std::nullopt);
    setSecondaryText(std::nullopt);
    // A cell made for a window may come back for an application or a tab, which set no callbacks
    // and no tracking: what the window's configuration set would report hover and clicks for the
    // window's row.
    onMouseEntered = nullptr;
    onSingleClick = nullptr;
    // The subscription ends before the area is removed, so a late true from the stream cannot put
    // it back.
    objectLifeDisposeBag_ = rx::DisposeBag();
    trackingAreaEnabledObservable_.reset();
    setTrackingAreaEnabled(false);
}

void TwoLinesWithAvatarIconCollectionViewItem::mouseEntered(const Event& event) {
    if (onMouseEntered) {
        onMouseEntered(event);
    }
}

// A first click stops here even when no callback is set; other click counts go to the base class.
// A double click therefore reports a single click first, and its second press goes to the base.
void TwoLinesWithAvatarIconCollectionViewItem::mouseDown(const Event& event) {
    if (event.clickCount() == 1) {
        if (onSingleClick) {
            onSingleClick(event);
        }
        return;
    }
    CollectionViewItem::mouseDown(event);
}

void TwoLinesWithAvatarIconCollectionViewItem::updateHighlight() {
    auto background = backgroundView.lock();
    if (!background || !background->layer()) {
        return;
    }
    background->layer()->setBackgroundColor(isHighlighted_ ? highlightColor() : normalColor());
}

void TwoLinesWithAvatarIconCollectionViewItem::updateAvatar() {
    // A new bag ends the previous binding, even when the method returns early below, so an icon
    // that loads late cannot appear on a cell that now shows something else.
    disposeBag_.emplace();
    auto view = avatarView.lock();
    if (!view || !view->layer()) {
        return;
    }
    auto layer = view->layer();
    if (!avatar_) {
        layer->setContents(std::nullopt);
        return;
    }
    // A failed load counts as no picture, and the result moves to the main scheduler before it
    // touches the layer.
    avatar_->catchErrorJustReturn(std::nullopt)
        .observeOn(rx::MainScheduler::instance())
        .asObservable()
        .bind(bind::contents(layer))
        .disposed(*disposeBag_);
}

void TwoLinesWithAvatarIconCollectionViewItem::updatePrimaryText() {
    auto field = primaryTextField.lock();
    if (!field) {
        return;
    }
    // Without an attributer the string is shown plain, and without a text the field is emptied, so
    // a reused cell keeps no old words.
    if (!primaryText_ || !primaryTextAttributer) {
        field->setStringValue(primaryText_ ? primaryText_->string : "");
        return;
    }
    field->setAttributedStringValue(primaryTextAttributer->attributedString(*primaryText_));
}

void TwoLinesWithAvatarIconCollectionViewItem::updateSecondaryText() {
    auto field = secondaryTextField.lock();
    if (!field) {
        return;
    }
    // Uses its own attributer, so either line can be plain while the other shows its matches.
    if (!secondaryText_ || !secondaryTextAttributer) {
        field->setStringValue(secondaryText_ ? secondaryText_->string : "");
        return;
    }
    field->setAttributedStringValue(secondaryTextAttributer->attributedString(*secondaryText_));
}

}  // namespace velmar
