/*
 * Scrolls by moving the clip view's bounds origin while the document's frame stays where it is.
 * Setting a document, scrolling and resizing each pass the origin through constrainScrollPoint()
 * and then tell the document that its visible part changed. Only scrollToPoint() also informs an
 * enclosing ScrollView.
 */
#include "Platform/UI/Views/ClipView.h"

#include <algorithm>

#include "Platform/UI/Views/ScrollView.h"
#include "Platform/UI/Windows/DisplayGeneration.h"

namespace platform::ui {

ClipView::ClipView(Rect frame) : View(frame) {}

ClipView::ClipView(const Coder& coder) : View(coder) {}

void ClipView::setDocumentView(const std::shared_ptr<View>& view) {
    displayMayHaveChanged();
    // Setting the same view again does not detach it here, but still puts its frame origin and the
    // scroll position back to the start.
    if (auto old = documentView(); old && old != view) {
        old->removeFromSuperview();
    }
    documentView_ = view;
    if (view) {
        view->setFrameOrigin({0, 0});
        addSubview(view);
        setBoundsOrigin(constrainScrollPoint({0, 0}));
        view->visibleRectDidChange();
    }
}

bool ClipView::isFlipped() const {
    auto document = documentView();
    return document ? document->isFlipped() : false;
}

Point ClipView::constrainScrollPoint(Point point) const {
    auto document = documentView();
    if (!document) {
        return {0, 0};
    }
    Rect area = document->frame();
    // The max keeps the upper limit from falling below the lower one, which std::clamp requires. A
    // document 300 wide at x = 0 in a clip view 100 wide scrolls from 0 to 200; one 50 wide is
    // held at 0.
    double maxX = std::max(area.minX(), area.maxX() - frame().width());
    double maxY = std::max(area.minY(), area.maxY() - frame().height());
    return {std::clamp(point.x, area.minX(), maxX), std::clamp(point.y, area.minY(), maxY)};
}

void ClipView::scrollToPoint(Point point) {
    displayMayHaveChanged();
    Point constrained = constrainScrollPoint(point);
    // A point that clamps to the current position moves nothing, so neither the document nor the
    // scroll view is told.
    if (constrained == bounds().origin) {
        return;
    }
    setBoundsOrigin(constrained);
    if (auto document = documentView()) {
        document->visibleRectDidChange();
    }
    if (auto scrollView = std::dynamic_pointer_cast<ScrollView>(superview())) {
        scrollView->reflectScrolledClipView();
    }
}

Rect ClipView::documentVisibleRect() const {
    return bounds();
}

void ClipView::setFrame(Rect frame) {
    displayMayHaveChanged();
    View::setFrame(frame);
    // A new size changes the scroll limits. At x = 200 over a document 300 wide, growing the clip
    // view from 100 to 150 wide pulls the position back to 150.
    setBoundsOrigin(constrainScrollPoint(bounds().origin));
    if (auto document = documentView()) {
        document->visibleRectDidChange();
    }
}

}  // namespace platform::ui
