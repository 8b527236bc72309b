/*
 * Click reporting plus the text and icon drawing that the list's row classes share. render reads
 * the highlight flag and the theme at the moment of the call, so a change of either shows only
 * once the row renders again. loadIcon uses neither, which lets a row change its highlight without
 * a new icon request.
 */
#include "Application/Switcher/MixedList/View/MixedListCollectionViewItem.h"

#include "Platform/UI/Resources/Bindings.h"
#include "Support/Rx/MainScheduler.h"

namespace velmar {

void MixedListCollectionViewItem::mouseDown(const platform::ui::Event& event) {
    CollectionViewItem::mouseDown(event);
    // Equality, not "at least two": a triple click ends with a count of 3 and must not report the
    // row again.
    if (event.clickCount() == 2) {
        if (auto target = delegate.lock()) {
            target->itemDoubleClicked(*this);
        }
    }
}

void MixedListCollectionViewItem::render(const std::optional<HighlightedString>& text,
                                         platform::ui::TextField* field) const {
    if (!text || !field) {
        return;
    }
    Theme theme = getsTheme ? getsTheme->getTheme() : Theme::light;
    const auto& attributer = isHighlighted_ ? highlightedStringAttributer : standardStringAttributer;
    if (attributer) {
        field->setAttributedStringValue(attributer->attributedString(*text));
    } else {
        field->setStringValue(text->string);
    }
    bool white = isHighlighted_ || theme == Theme::dark;
    field->setTextColor(white ? platform::Color::white() : platform::Color::black());
}

void MixedListCollectionViewItem::loadIcon(platform::ui::View* view, const IconRequest& request) {
    // Done before the early returns: replacing the bag ends the previous load even when the layer
    // is missing or the request is empty, so a late bitmap cannot reach the layer.
    iconDisposeBag_.emplace();
    auto layer = view ? view->layer() : nullptr;
    if (!layer) {
        return;
    }
    if (!request) {
        layer->setContents(std::nullopt);
        return;
    }
    double scale = layer->contentsScale();
    // Bounds are in points, so 24 by 24 at scale 2 asks for 48 by 48 pixels. A failed load arrives
    // as an absent bitmap.
    request(layer->bounds().width() * scale, layer->bounds().height() * scale)
        .catchErrorJustReturn(std::nullopt)
        .observeOn(rx::MainScheduler::instance())
        .asObservable()
        .bind(platform::ui::bind::contents(layer))
        .disposed(*iconDisposeBag_);
}

}  // namespace velmar
