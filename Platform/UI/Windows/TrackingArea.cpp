/*
 * Creates a tracking area that belongs to no view yet and holds its owner weakly.
 */
#include "Platform/UI/Windows/TrackingArea.h"

#include "Platform/UI/Windows/Responder.h"

namespace platform::ui {

std::shared_ptr<TrackingArea> TrackingArea::make(Rect rect,
                                                 TrackingAreaOptions options,
                                                 const std::shared_ptr<Responder>& owner,
                                                 UserInfo userInfo) {
    auto area = std::make_shared<TrackingArea>();
    area->rect_ = rect;
    area->options_ = options;
    area->owner_ = owner;
    area->userInfo_ = std::move(userInfo);
    // Options 0x180 contain the 0x100 bit, so the area starts as inside; with 0x80 alone it starts
    // outside.
    area->inside_ = (options & tracking::assumeInside) != 0;
    return area;
}

}  // namespace platform::ui
