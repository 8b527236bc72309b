/*
 * Builds the view the previews share and does their common work of styling text and loading
 * images. The builder is registered under the name that the constructor hands to the view
 * controller, so the two must stay equal. The view has to be loaded before text or an image is
 * set, because that connects the outlets used here.
 */
#include "Application/Switcher/MixedList/View/Preview/MixedListPreview.h"

#include "Platform/UI/Resources/Bindings.h"
#include "Platform/UI/Resources/Nib.h"
#include "Support/Rx/MainScheduler.h"

namespace velmar {

using platform::Rect;
using namespace platform::ui;

namespace {

void buildMixedListPreviewNib(NibLoader& nib) {
    auto root = nib.make<View>(Rect(0, 0, 480, 360));
    auto image = nib.make<ImageView>(Rect(40, 80, 400, 240));
    // Has the same frame as the image view and is added after it, so the layer's picture lies over
    // the image view.
    auto layerView = nib.make<View>(Rect(40, 80, 400, 240));
    layerView->setWantsLayer(true);
    auto title = nib.make<TextField>(Rect(20, 40, 440, 24));
    title->setEditable(false);
    title->setBezeled(false);
    title->setFont(platform::Font::systemFont(17));
    auto sub = nib.make<TextField>(Rect(20, 14, 440, 20));
    sub->setEditable(false);
    sub->setBezeled(false);
    sub->setFont(platform::Font::systemFont(13));
    root->addSubview(image);
    root->addSubview(layerView);
    root->addSubview(title);
    root->addSubview(sub);
    nib.connectOwner("view", root);
    nib.connectOwner("imageView", image);
    nib.connectOwner("imageLayer", layerView);
    nib.connectOwner("titleTextField", title);
    nib.connectOwner("subTextField", sub);
}

// The constant exists for its initialiser, which registers the builder during static
// initialisation, before a preview can load its view.
[[maybe_unused]] const bool mixedListPreviewNibRegistered = [] {
    Nib::registerNib(MixedListPreview::nibName, buildMixedListPreviewNib);
    return true;
}();

}  // namespace

MixedListPreview::MixedListPreview(std::shared_ptr<logging::Logger> log)
    : ViewController(nibName), log_(std::move(log)) {}

platform::Color MixedListPreview::textColor(Theme theme) {
    return theme == Theme::dark ? platform::Color::white() : platform::Color::black();
}

void MixedListPreview::setCentred(TextField& field, platform::AttributedString text, Theme theme) {
    text.addAttribute(platform::paragraphStyleAttributeName, platform::ParagraphStyle::centered(),
                      platform::TextRange{0, text.length()});
    field.setAttributedStringValue(std::move(text));
    field.setTextColor(textColor(theme));
}

void MixedListPreview::loadImageIntoLayer(const std::shared_ptr<CGImageLoader>& cgImageLoader,
                                          MakesImage makesImage,
                                          const rx::SchedulerRef& scheduler,
                                          rx::DisposeBag& disposeBag) {
    auto layer = imageLayer->layer();
    if (!layer) {
        return;
    }
    // Scales the picture to fit the area without distorting it.
    layer->setContentsGravity(ContentsGravity::resizeAspect);
    // Dropping the old bag ends the earlier load, so this must come before the new subscription is
    // put in.
    disposeBag = rx::DisposeBag();
    // A failed render counts as no image and empties the layer. The result moves to the main
    // thread before it is bound, because the layer belongs there.
    deferredImageRender(cgImageLoader, std::move(makesImage), imageLayer->bounds(), scheduler)
        .catchErrorJustReturn(std::nullopt)
        .observeOn(rx::MainScheduler::instance())
        .asObservable()
        .bind(platform::ui::bind::contents(layer))
        .disposed(disposeBag);
}

}  // namespace velmar
