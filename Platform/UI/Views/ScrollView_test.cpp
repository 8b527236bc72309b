/*
 * Checks scroll view layout, the link between clip view and scroller, and scrolling by wheel and
 * mouse. The first two tests build scroll views without a window and read frames, knob values and
 * recorded drawing. The others use a fixture that sends events through a real window, so that
 * event delivery, Scroller and ScrollView are tested together. Positions are mostly compared as
 * offsets from the document's top, which must agree for flipped and unflipped documents.
 */
#include "Platform/UI/Views/ScrollView.h"

#include <gtest/gtest.h>

#include "Platform/UI/Testing/UIKitTest.h"
#include "Platform/UI/Views/ClipView.h"
#include "Platform/UI/Windows/Event.h"
#include "Platform/UI/Windows/Window.h"

namespace platform::ui {
namespace {

// Its fixed width shows that tile() asks the scroller for its size, and its single plain fill
// makes the recorded drawing easy to compare.
class ThinScroller : public Scroller {
public:
    using Scroller::Scroller;
    double scrollerWidth(ControlSize, ScrollerStyle) const override { return 4; }
    void draw(Rect) override { drawKnob(); }
    void drawKnob() override {
        GraphicsContext::current()->setFillColor(Color::grey(0, 0.3));
        GraphicsContext::current()->fillRect(rectForPart(ScrollerPart::knob));
    }
};

class CoveringScrollView : public ScrollView {
public:
    using ScrollView::ScrollView;
    // Lets the base lay out the scrollers, then gives the clip view the whole bounds again, even
    // with legacy scrollers.
    void tile() override {
        ScrollView::tile();
        contentView()->setFrame(bounds());
    }
};

TEST(ScrollView, LegacyScrollersTakeRoomUnlessTileIsOverridden) {
    auto plain = std::make_shared<ScrollView>(Rect(0, 0, 200, 100));
    plain->setScrollerStyle(ScrollerStyle::legacy);
    plain->setHasVerticalScroller(true);
    plain->setDocumentView(std::make_shared<View>(Rect(0, 0, 200, 400)));
    // 200 less the 15 points of a regular legacy scroller.
    EXPECT_EQ(plain->contentView()->frame(), Rect(0, 0, 185, 100));

    auto covering = std::make_shared<CoveringScrollView>(Rect(0, 0, 200, 100));
    covering->setScrollerStyle(ScrollerStyle::legacy);
    covering->setVerticalScroller(std::make_shared<ThinScroller>());
    covering->setHasVerticalScroller(true);
    covering->setDocumentView(std::make_shared<View>(Rect(0, 0, 200, 400)));
    EXPECT_EQ(covering->contentView()->frame(), covering->bounds());
    EXPECT_EQ(covering->verticalScroller()->frame().width(), 4);
}

TEST(ScrollView, TheScrollerFollowsTheClipViewAndDrawsOnlyItsKnob) {
    auto scrollView = std::make_shared<ScrollView>(Rect(0, 0, 200, 100));
    auto scroller = std::make_shared<ThinScroller>();
    scrollView->setVerticalScroller(scroller);
    scrollView->setHasVerticalScroller(true);
    scrollView->setAutohidesScrollers(true);
    auto document = std::make_shared<View>(Rect(0, 0, 200, 400));
    scrollView->setDocumentView(document);
    EXPECT_FALSE(scroller->isHidden());
    EXPECT_DOUBLE_EQ(scroller->knobProportion(), 0.25);

    // The test does not call reflectScrolledClipView() itself: scrolling the clip view alone must
    // update the scroller.
    scrollView->contentView()->scrollToPoint({0, 0});  // the bottom of an unflipped document
    EXPECT_DOUBLE_EQ(scroller->doubleValue(), 1.0);
    auto drawing = scroller->recordDrawing();
    ASSERT_EQ(drawing.size(), 1u);
    EXPECT_EQ(drawing.front().color, Color::grey(0, 0.3));
    // The knob is 0.25 of a slot 100 high, so 25 long with 75 of travel; at position 1 its y is
    // 100 - 25 - 75 = 0.
    EXPECT_EQ(drawing.front().rect, Rect(0, 0, 4, 25));

    document->setFrameSize({200, 50});
    // Autohiding is decided in tile(), so the test runs it after shrinking the document to 50,
    // less than the 100 visible.
    scrollView->tile();
    EXPECT_TRUE(scroller->isHidden());  // everything fits
}

class FlippedView : public View {
public:
    using View::View;
    bool isFlipped() const override { return true; }
};

// A window whose content is a scroll view of 200 by 100 over a document 1000 high, with an overlay
// scroller (11 wide, at the right edge) that shows.
class ScrollingTest : public UIKitTest {
protected:
    // May be called again within a test: it swaps in a new document and returns to offset 0, so
    // each orientation starts alike. The scroll view fills the window's content, so event
    // locations can be read as its own coordinates.
    void show(bool flippedDocument) {
        document = flippedDocument ? std::make_shared<FlippedView>(Rect(0, 0, 200, 1000))
                                   : std::make_shared<View>(Rect(0, 0, 200, 1000));
        scrollView->setHasVerticalScroller(true);
        scrollView->setDocumentView(document);
        window->setContentView(scrollView);
        window->makeKeyAndOrderFront();
        scrollView->scrollToBeginningOfDocument();
    }
    void send(events::EventType type, Point location) {
        window->sendEvent(Event::mouseEvent(type, location, 1, window));
    }
    void wheel(double deltaY) { window->sendEvent(Event::scrollEvent({100, 50}, 0, deltaY, window)); }
    double offset() { return scrollView->verticalScrollOffset(); }

    std::shared_ptr<Window> window = std::make_shared<Window>(Rect(0, 0, 200, 100), Window::defaultStyle());
    std::shared_ptr<ScrollView> scrollView = std::make_shared<ScrollView>(Rect(0, 0, 200, 100));
    std::shared_ptr<View> document;
};

TEST_F(ScrollingTest, TheWheelMovesThreeLinesANotchWithinTheDocument) {
    for (bool flipped : {true, false}) {
        SCOPED_TRACE(flipped ? "flipped document" : "unflipped document");
        show(flipped);
        wheel(-1);
        EXPECT_EQ(offset(), 30);
        if (!flipped) {
            EXPECT_EQ(scrollView->documentVisibleRect().minY(), 1000 - 100 - 30)
                << "its top is its maximum y";
        }
        // Two notches back are 60 points from offset 30, which would give -30 without clamping.
        wheel(2);
        EXPECT_EQ(offset(), 0) << "not before the start";
        // 3000 points forward, held at 1000 - 100 = 900.
        wheel(-100);
        EXPECT_EQ(offset(), 900) << "not past the end";
        EXPECT_DOUBLE_EQ(scrollView->verticalScroller()->doubleValue(), 1.0);
    }
}

TEST_F(ScrollingTest, TheScrollerPagesOnAClickInItsSlotAndFollowsADragOfItsKnob) {
    show(true);
    // The knob is 18 high (its least), at the top of the slot, so 82 points of travel stand for 900
    // of document.
    auto scroller = scrollView->verticalScroller();
    ASSERT_EQ(scroller->frame(), Rect(189, 0, 11, 100));
    // In window coordinates y 10 is 90 below the slot's top, past the knob's 18 points, so it
    // pages by 100 - 10 = 90.
    send(events::EventType::leftMouseDown, {195, 10});
    send(events::EventType::leftMouseUp, {195, 10});
    EXPECT_EQ(offset(), 90) << "a page down: the click was below the knob";

    // Read again because paging moved the knob: offset 90 of 900 is position 0.1, or 8.2 of the 82
    // points of travel.
    Rect knob = scroller->rectForPart(ScrollerPart::knob);
    EXPECT_NEAR(knob.maxY(), 100 - 82 * 0.1, 1e-9);
    send(events::EventType::leftMouseDown, {195, knob.midY()});
    send(events::EventType::leftMouseDragged, {195, knob.midY() - 41});
    EXPECT_NEAR(offset(), 90 + 450, 1e-9) << "half the travel is half the document";
    // The location is far outside the window, yet the drag must still reach the scroller whose
    // knob is held.
    send(events::EventType::leftMouseDragged, {195, -500});
    EXPECT_NEAR(offset(), 900, 1e-9) << "dragged past the end, the knob stays at it";
    send(events::EventType::leftMouseUp, {195, -500});
    send(events::EventType::leftMouseDragged, {195, 90});
    EXPECT_NEAR(offset(), 900, 1e-9) << "a drag after the release moves nothing";

    // The knob now fills the last 18 points of the slot, so a press 10 below the top is before it:
    // 900 - 90 = 810.
    send(events::EventType::leftMouseDown, {195, 90});
    EXPECT_EQ(offset(), 810) << "a page up: the click was above the knob";
}

}  // namespace
}  // namespace platform::ui
