/*
 * Shows part of a document through a clip view and keeps up to two scrollers in step with it. The
 * clip view's bounds origin is the scroll position: the wheel, the page and line commands and the
 * scrollers all move it through scrollToPoint(). Vertical commands work with an offset measured
 * down from the document's top, which hides whether the document is flipped. Setters that affect
 * layout run tile() once the clip view exists, and tile() ends by passing the visible proportion
 * and position back to the scrollers.
 */
#include "Platform/UI/Views/ScrollView.h"

#include <algorithm>

#include "Platform/UI/Views/ClipView.h"
#include "Platform/UI/Windows/DisplayGeneration.h"

namespace platform::ui {

ScrollView::ScrollView(Rect frame) : View(frame) {}

ScrollView::ScrollView(const Coder& coder) : View(coder) {}

void ScrollView::ensureContentView() {
    if (!contentView_) {
        // The member is set before tile() runs, because tile() calls this method again and would
        // otherwise recurse without end. Scrollers may already be subviews by now, so the clip
        // view goes in below them.
        contentView_ = std::make_shared<ClipView>(bounds());
        addSubview(contentView_, Ordering::below, nullptr);
        tile();
    }
}

std::shared_ptr<ClipView> ScrollView::contentView() {
    ensureContentView();
    return contentView_;
}

std::shared_ptr<View> ScrollView::documentView() {
    return contentView()->documentView();
}

void ScrollView::setDocumentView(const std::shared_ptr<View>& view) {
    displayMayHaveChanged();
    contentView()->setDocumentView(view);
    tile();
}

Rect ScrollView::documentVisibleRect() {
    return contentView()->documentVisibleRect();
}

void ScrollView::setHasVerticalScroller(bool has) {
    displayMayHaveChanged();
    hasVertical_ = has;
    // Without a clip view there is nothing to lay out; the flag takes effect in the tile() that
    // runs when one is made.
    if (contentView_) {
        tile();
    }
}

void ScrollView::setHasHorizontalScroller(bool has) {
    displayMayHaveChanged();
    hasHorizontal_ = has;
    if (contentView_) {
        tile();
    }
}

void ScrollView::setAutohidesScrollers(bool autohides) {
    displayMayHaveChanged();
    autohides_ = autohides;
    if (contentView_) {
        tile();
    }
}

void ScrollView::setScrollerStyle(ScrollerStyle style) {
    displayMayHaveChanged();
    style_ = style;
    for (const auto& scroller : {vertical_, horizontal_}) {
        if (scroller) {
            scroller->setScrollerStyle(style);
        }
    }
    if (contentView_) {
        tile();
    }
}

std::shared_ptr<Scroller> ScrollView::verticalScroller() {
    if (!vertical_) {
        // The starting frame is taller than wide so that isVertical() holds; tile() sets the real
        // one.
        setVerticalScroller(std::make_shared<Scroller>(Rect(0, 0, 15, 100)));
    }
    return vertical_;
}

void ScrollView::setVerticalScroller(const std::shared_ptr<Scroller>& scroller) {
    displayMayHaveChanged();
    if (vertical_) {
        vertical_->removeFromSuperview();
    }
    // Set before tile(), which may ask verticalScroller() for it: a non-null member ends the
    // nesting there. After a null argument, tile() makes a default scroller again if a vertical
    // one is to show.
    vertical_ = scroller;
    if (vertical_) {
        vertical_->setScrollerStyle(style_);
        vertical_->setHidden(true);
        addSubview(vertical_);
    }
    if (contentView_) {
        tile();
    }
}

std::shared_ptr<Scroller> ScrollView::horizontalScroller() {
    if (!horizontal_) {
        setHorizontalScroller(std::make_shared<Scroller>(Rect(0, 0, 100, 15)));
    }
    return horizontal_;
}

void ScrollView::setHorizontalScroller(const std::shared_ptr<Scroller>& scroller) {
    displayMayHaveChanged();
    if (horizontal_) {
        horizontal_->removeFromSuperview();
    }
    horizontal_ = scroller;
    if (horizontal_) {
        horizontal_->setScrollerStyle(style_);
        horizontal_->setHidden(true);
        addSubview(horizontal_);
    }
    if (contentView_) {
        tile();
    }
}

bool ScrollView::verticalShown() {
    if (!hasVertical_) {
        return false;
    }
    if (!autohides_) {
        return true;
    }
    auto document = contentView_ ? contentView_->documentView() : nullptr;
    // A document 400 high in a view 100 high shows the scroller; one of exactly 100 counts as
    // fitting.
    return document && document->frame().height() > bounds().height();
}

bool ScrollView::horizontalShown() {
    if (!hasHorizontal_) {
        return false;
    }
    if (!autohides_) {
        return true;
    }
    auto document = contentView_ ? contentView_->documentView() : nullptr;
    return document && document->frame().width() > bounds().width();
}

void ScrollView::tile() {
    ensureContentView();
    Rect area = bounds();
    area.origin = {0, 0};
    bool showVertical = verticalShown();
    bool showHorizontal = horizontalShown();
    // scrollerWidth() is virtual, so a custom scroller decides its own room. Making a missing
    // scroller here can run a nested tile(); this outer pass then lays everything out again.
    double verticalWidth = showVertical ? verticalScroller()->scrollerWidth(ControlSize::regular, style_) : 0;
    double horizontalHeight =
        showHorizontal ? horizontalScroller()->scrollerWidth(ControlSize::regular, style_) : 0;
    Rect clip = area;
    // In a view of 200 by 100, a vertical scroller 15 wide leaves the clip view 185 by 100. A
    // horizontal scroller lies along the bottom, so the clip view starts above it.
    if (style_ == ScrollerStyle::legacy) {
        clip.size.width = std::max(0.0, clip.size.width - verticalWidth);
        clip.size.height = std::max(0.0, clip.size.height - horizontalHeight);
        clip.origin.y = horizontalHeight;
    }
    contentView_->setFrame(clip);
    if (vertical_) {
        vertical_->setHidden(!showVertical);
        vertical_->setFrame(Rect(area.maxX() - verticalWidth, horizontalHeight, verticalWidth,
                                 std::max(0.0, area.height() - horizontalHeight)));
    }
    if (horizontal_) {
        horizontal_->setHidden(!showHorizontal);
        horizontal_->setFrame(Rect(0, 0, std::max(0.0, area.width() - verticalWidth), horizontalHeight));
    }
    // Must follow the clip view's new frame, since the knob sizes depend on what is visible.
    reflectScrolledClipView();
}

void ScrollView::reflectScrolledClipView() {
    if (!contentView_) {
        return;
    }
    auto document = contentView_->documentView();
    Rect visible = contentView_->documentVisibleRect();
    if (vertical_) {
        double total = document ? document->frame().height() : 0;
        // With 100 visible of a document 400 high, the proportion is 0.25 and the range 300. When
        // everything fits, the range is not positive and the position is 0, which avoids dividing
        // by zero.
        double range = total - visible.height();
        vertical_->setKnobProportion(total > 0 ? std::min(1.0, visible.height() / total) : 1);
        double offset = visible.minY();
        if (document && !document->isFlipped()) {
            offset = range - offset;  // the top of an unflipped document is its maximum y
        }
        vertical_->setDoubleValue(range > 0 ? std::clamp(offset / range, 0.0, 1.0) : 0);
    }
    if (horizontal_) {
        double total = document ? document->frame().width() : 0;
        double range = total - visible.width();
        horizontal_->setKnobProportion(total > 0 ? std::min(1.0, visible.width() / total) : 1);
        horizontal_->setDoubleValue(range > 0 ? std::clamp(visible.minX() / range, 0.0, 1.0) : 0);
    }
}

void ScrollView::scrollWheel(const Event& event) {
    displayMayHaveChanged();
    auto clip = contentView();
    auto document = clip->documentView();
    if (!document) {
        return;
    }
    // A notch of a wheel moves three lines, as on the desktops a person knows.
    constexpr double linesPerUnit = 3;
    Point origin = clip->bounds().origin;
    double distanceY = event.deltaY() * linesPerUnit * lineScroll_;
    double distanceX = event.deltaX() * linesPerUnit * lineScroll_;
    // A delta of -1 with lines of 10 gives -30: the origin's y grows by 30 in a flipped document
    // and falls by 30 in an unflipped one, both towards the end. Limits are left to
    // scrollToPoint().
    double dy = document->isFlipped() ? -distanceY : distanceY;
    clip->scrollToPoint({origin.x - distanceX, origin.y + dy});
}

double ScrollView::verticalScrollOffset() {
    auto clip = contentView();
    auto document = clip->documentView();
    if (!document) {
        return 0;
    }
    Rect visible = clip->documentVisibleRect();
    Rect area = document->frame();
    // With y 870 to 970 visible in an unflipped document 1000 high, the offset is 1000 - 970 = 30.
    return document->isFlipped() ? visible.minY() - area.minY() : area.maxY() - visible.maxY();
}

void ScrollView::scrollToVerticalOffset(double offset) {
    displayMayHaveChanged();
    auto clip = contentView();
    auto document = clip->documentView();
    if (!document) {
        return;
    }
    Rect area = document->frame();
    double height = clip->bounds().height();
    // The inverse of verticalScrollOffset(): offset 30 in that document, with 100 visible, gives y
    // = 1000 - 100 - 30 = 870.
    double y = document->isFlipped() ? area.minY() + offset : area.maxY() - height - offset;
    clip->scrollToPoint({clip->bounds().origin.x, y});
}

void ScrollView::scrollPageUp() {
    // A view 100 high pages by 100 - 10 = 90. In a very low view the line distance is the least
    // step, so that paging still moves.
    double page = std::max(contentView()->bounds().height() - pageScroll_, lineScroll_);
    scrollToVerticalOffset(verticalScrollOffset() - page);
}

void ScrollView::scrollPageDown() {
    double page = std::max(contentView()->bounds().height() - pageScroll_, lineScroll_);
    scrollToVerticalOffset(verticalScrollOffset() + page);
}

void ScrollView::scrollLineUp() {
    scrollToVerticalOffset(verticalScrollOffset() - lineScroll_);
}

void ScrollView::scrollLineDown() {
    scrollToVerticalOffset(verticalScrollOffset() + lineScroll_);
}

void ScrollView::scrollToBeginningOfDocument() {
    scrollToVerticalOffset(0);
}

void ScrollView::scrollToEndOfDocument() {
    auto document = documentView();
    // The full height lies beyond the largest offset by the visible height, so this relies on the
    // clamping in scrollToPoint().
    scrollToVerticalOffset(document ? document->frame().height() : 0);
}

void ScrollView::scrollerDidMove(const Scroller& scroller) {
    displayMayHaveChanged();
    auto clip = contentView();
    auto document = clip->documentView();
    if (!document) {
        return;
    }
    double value = std::clamp(scroller.doubleValue(), 0.0, 1.0);
    // Scrollers are told apart by address, and one that is neither member scrolls nothing. Value
    // 0.5 with 100 visible of 1000 gives offset 450.
    if (&scroller == vertical_.get()) {
        scrollToVerticalOffset(value * std::max(0.0, document->frame().height() - clip->bounds().height()));
    } else if (&scroller == horizontal_.get()) {
        double range = std::max(0.0, document->frame().width() - clip->bounds().width());
        clip->scrollToPoint({document->frame().minX() + value * range, clip->bounds().origin.y});
    }
    reflectScrolledClipView();
}

void ScrollView::scrollerDidPage(const Scroller& scroller, ScrollerPart part) {
    displayMayHaveChanged();
    auto clip = contentView();
    // Anything but decrementPage counts as forward, so callers must pass one of the two page
    // parts.
    bool back = part == ScrollerPart::decrementPage;
    if (&scroller == vertical_.get()) {
        back ? scrollPageUp() : scrollPageDown();
    } else if (&scroller == horizontal_.get()) {
        double page = std::max(clip->bounds().width() - pageScroll_, lineScroll_);
        Point origin = clip->bounds().origin;
        clip->scrollToPoint({origin.x + (back ? -page : page), origin.y});
    }
}

void ScrollView::setFrame(Rect frame) {
    displayMayHaveChanged();
    // The base class goes first so that tile() works from the new size.
    View::setFrame(frame);
    if (contentView_) {
        tile();
    }
}

}  // namespace platform::ui
