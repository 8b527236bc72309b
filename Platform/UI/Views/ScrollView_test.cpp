#include "Platform/UI/Views/ScrollView.h"

#include <gtest/gtest.h>

#include "Platform/UI/Views/ClipView.h"

namespace platform::ui {
namespace {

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

    scrollView->contentView()->scrollToPoint({0, 0});  // the bottom of an unflipped document
    EXPECT_DOUBLE_EQ(scroller->doubleValue(), 1.0);
    auto drawing = scroller->recordDrawing();
    ASSERT_EQ(drawing.size(), 1u);
    EXPECT_EQ(drawing.front().color, Color::grey(0, 0.3));
    EXPECT_EQ(drawing.front().rect, Rect(0, 0, 4, 25));

    document->setFrameSize({200, 50});
    scrollView->tile();
    EXPECT_TRUE(scroller->isHidden());  // everything fits
}

}  // namespace
}  // namespace platform::ui
