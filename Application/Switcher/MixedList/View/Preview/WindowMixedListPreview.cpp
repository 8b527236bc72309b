/*
 * Shows a window's texts at once and follows its picture through a subscription to the image
 * store. Each new item replaces that subscription, and pictures are put into the layer on the main
 * thread. The previous item decides whether the old picture may stay meanwhile.
 */
#include "Application/Switcher/MixedList/View/Preview/WindowMixedListPreview.h"

#include "Application/Switcher/MixedList/View/ShownTitle.h"
#include "Application/Util/LoggingBenchmarker.h"
#include "Support/Dispatch/Clock.h"
#include "Support/Rx/MainScheduler.h"

namespace velmar {

namespace {

// Called inside the message functions, so the clock is read when the message text is made.
std::string timestamp() {
    return defaultDecimalText(dispatch::wallClockSeconds());
}

}  // namespace

WindowMixedListPreview::WindowMixedListPreview(std::shared_ptr<WindowImageStore> windowImageStore,
                                               StringAttributer stringAttributer,
                                               std::shared_ptr<GetsTheme> getsTheme,
                                               std::shared_ptr<logging::Logger> log)
    : MixedListPreview(std::move(log)),
      windowImageStore_(std::move(windowImageStore)),
      stringAttributer_(std::move(stringAttributer)),
      getsTheme_(std::move(getsTheme)) {}

void WindowMixedListPreview::setDataItem(std::shared_ptr<const WindowMixedListDataItem> dataItem) {
    // Kept for the comparison of window ids. After an absent item there is no old value, so the
    // next item clears the layer even for the same window.
    auto oldValue = std::move(dataItem_);
    dataItem_ = std::move(dataItem);
    if (dataItem_) {
        updateFromDataItem(oldValue);
    }
}

// The layer's picture and the item stay, so showing the same window again starts from its last
// picture.
void WindowMixedListPreview::clearPreview() {
    if (auto view = imageView.lock()) {
        view->setImage(nullptr);
    }
    disposeBag_.reset();
}

void WindowMixedListPreview::updateFromDataItem(const std::shared_ptr<const WindowMixedListDataItem>& oldValue) {
    Theme theme = getsTheme_->getTheme();
    setCentred(*titleTextField,
               stringAttributer_.attributedString(
                   shownTitle(dataItem_->window->title, dataItem_->windowTitleMatchingIndices)),
               theme);
    auto layer = imageLayer->layer();
    // Window 10 retitled from "Inbox" to "Inbox (2)" keeps its picture; going from window 10 to 11
    // clears it, so no window shows under another's title.
    if (layer && (!oldValue || oldValue->window->windowID != dataItem_->window->windowID)) {
        layer->setContents(std::nullopt);
    }
    // Destroys the earlier bag, ending its subscription, and makes a new one; this also works
    // after clearPreview has left none.
    disposeBag_.emplace();
    // The preview owns the bag that holds the subscription, so a strong pointer in the callbacks
    // would form a cycle and keep the preview alive.
    std::weak_ptr<WindowMixedListPreview> weakSelf = self<WindowMixedListPreview>();
    windowImageStore_->image(*dataItem_->window)
        .observeOn(rx::MainScheduler::instance())
        .subscribe(
            [weakSelf](const WindowImage& image) {
                auto self = weakSelf.lock();
                if (!self) {
                    return;
                }
                self->log()->info([] { return "showSwitcherTimer WindowMixedListPreview pre load image: " + timestamp(); },
                                  "updateFromDataItem(oldValue:)");
                if (auto layer = self->imageLayer->layer()) {
                    layer->setContentsGravity(platform::ui::ContentsGravity::resizeAspect);
                    layer->setContents(image);
                    self->log()->info(
                        [] { return "showSwitcherTimer WindowMixedListPreview post set image: " + timestamp(); },
                        "updateFromDataItem(oldValue:)");
                }
            },
            [weakSelf](const rx::Error&) {
                // An error is only logged. It ends the subscription, so the layer keeps what it
                // shows until another item is set.
                if (auto self = weakSelf.lock()) {
                    self->log()->info(
                        [] { return "showSwitcherTimer WindowMixedListPreview pre load image: " + timestamp(); },
                        "updateFromDataItem(oldValue:)");
                }
            })
        .disposed(*disposeBag_);
    setCentred(*subTextField,
               stringAttributer_.attributedString(
                   shownTitle(dataItem_->process->name, dataItem_->processNameMatchingIndices)),
               theme);
}

}  // namespace velmar
