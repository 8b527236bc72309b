#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "Application/Switcher/MixedList/View/Image/CGImageLoader.h"
#include "Support/Rx/Scheduler.h"
#include "Support/Rx/Single.h"

namespace velmar {

// What an image is rendered from; made only when the render runs, so that an image file it refers
// to is read on the render's scheduler. Null renders nothing.
using MakesImage = std::function<std::shared_ptr<const platform::ui::Image>()>;

// A cold single that makes the image and renders it into a bitmap of `rect` on `scheduler` when it
// is subscribed; nothing happens on the subscriber's thread.
inline rx::Single<std::optional<platform::Bitmap>> deferredImageRender(std::shared_ptr<CGImageLoader> cgImageLoader,
                                                                      MakesImage makesImage,
                                                                      platform::Rect rect,
                                                                      rx::SchedulerRef scheduler) {
    using Result = std::optional<platform::Bitmap>;
    return rx::Single<Result>::deferred([cgImageLoader = std::move(cgImageLoader),
                                         makesImage = std::move(makesImage), rect] {
               return rx::Single<Result>::just(cgImageLoader->load(makesImage(), rect));
           })
        .subscribeOn(std::move(scheduler));
}

}  // namespace velmar
