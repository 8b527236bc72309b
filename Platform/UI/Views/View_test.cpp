#include "Platform/UI/Views/View.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "Platform/UI/Testing/UIKitTest.h"
#include "Platform/UI/Windows/Application.h"
#include "Platform/UI/Windows/Window.h"

namespace platform::ui {
namespace {

using ::testing::ElementsAre;

TEST(ViewConstraints, AreRecordsThatTheHoldingViewKeepsAndGives) {
    auto root = std::make_shared<View>(Rect(0, 0, 400, 300));
    auto wrapper = std::make_shared<View>(Rect(50, 50, 200, 100));
    wrapper->setIdentifier("wrapperView");
    root->setIdentifier("view");
    root->addSubview(wrapper);

    // Both constraints relate the same pair of widths and differ in relation and multiplier, so
    // they must be kept as two separate records.
    auto atMost = LayoutConstraint::make(wrapper, LayoutAttribute::width, LayoutRelation::lessThanOrEqual,
                                         root, LayoutAttribute::width, 1.0, 0);
    auto atLeast = LayoutConstraint::make(wrapper, LayoutAttribute::width, LayoutRelation::greaterThanOrEqual,
                                          root, LayoutAttribute::width, 0.5, 0);
    root->addConstraints({atMost, atLeast});
    root->addConstraint(atMost);  // once only

    ASSERT_EQ(root->constraints().size(), 2u);
    const auto& second = root->constraints()[1];
    EXPECT_EQ(second->firstItem(), wrapper);
    EXPECT_EQ(second->firstAttribute(), LayoutAttribute::width);
    EXPECT_EQ(second->relation(), LayoutRelation::greaterThanOrEqual);
    EXPECT_EQ(second->secondItem(), root);
    EXPECT_EQ(second->multiplier(), 0.5);
    // The text names each item by its identifier, which is why both views were given one above.
    EXPECT_EQ(second->description(), "wrapperView.width >= 0.5 × view.width + 0");
    EXPECT_TRUE(atMost->isActive());

    // Removing through the holding view also deactivates the constraint, while the other one keeps
    // its place.
    root->removeConstraints({atMost});
    EXPECT_THAT(root->constraints(), ElementsAre(atLeast));
    EXPECT_FALSE(atMost->isActive());
}

// The holder depends on the items. Two siblings meet at their direct parent, container, and not at
// root, which is an ancestor of both but further up. A constraint with no second item is held by
// its first item.
TEST(ViewConstraints, ActivatingAddsToTheNearestCommonAncestor) {
    auto root = std::make_shared<View>(Rect(0, 0, 400, 300));
    auto container = std::make_shared<View>(Rect(0, 0, 400, 300));
    auto a = std::make_shared<View>();
    auto b = std::make_shared<View>();
    root->addSubview(container);
    container->addSubview(a);
    container->addSubview(b);
    auto equal =
        LayoutConstraint::make(a, LayoutAttribute::top, LayoutRelation::equal, b, LayoutAttribute::top, 1, 0);
    auto fixed = LayoutConstraint::make(a, LayoutAttribute::width, LayoutRelation::equal, nullptr,
                                        LayoutAttribute::notAnAttribute, 1, 1440);
    // The views are already in the tree at this point; without a shared ancestor there would be no
    // holder to find for the pair.
    equal->setActive(true);
    fixed->setActive(true);
    EXPECT_EQ(equal->holder(), container);
    EXPECT_EQ(fixed->holder(), a);
    // The view shares the constraint object, so a constant changed after activation shows up in
    // the view's list without adding it again.
    fixed->setConstant(900);
    EXPECT_EQ(a->constraints().front()->constant(), 900);
}

// A view placed above or below a sibling lands next to it, whether it is new to the superview or
// already one of its subviews moving within it; with no sibling (or one from elsewhere) it goes to
// the front or the back.
TEST(ViewTree, AViewIsPlacedAboveOrBelowASibling) {
    struct Case {
        const char* name;
        char view;  // 'd' is a view not yet in the tree
        View::Ordering ordering;
        char relativeTo;  // 0 for none, 'x' for a view that is not a subview
        const char* order;
    };
    // Each order is the full list of subviews from back to front, starting from "abc". For a view
    // that is already there, the target place counts without it: taking a out leaves "bc", and
    // putting it above c gives "bca".
    const Case cases[] = {
        {"new, below the middle", 'd', View::Ordering::below, 'b', "adbc"},
        {"new, above the middle", 'd', View::Ordering::above, 'b', "abdc"},
        {"new, at the front", 'd', View::Ordering::above, 0, "abcd"},
        {"new, at the back", 'd', View::Ordering::below, 0, "dabc"},
        {"back to the front", 'a', View::Ordering::above, 'c', "bca"},
        {"front to the back", 'c', View::Ordering::below, 'a', "cab"},
        {"one step forward", 'a', View::Ordering::above, 'b', "bac"},
        {"one step back", 'c', View::Ordering::below, 'b', "acb"},
        {"in place", 'b', View::Ordering::above, 'a', "abc"},
        {"middle to the front", 'b', View::Ordering::above, 0, "acb"},
        {"middle to the back", 'b', View::Ordering::below, 0, "bac"},
        {"beside a stranger", 'b', View::Ordering::below, 'x', "bac"},
    };
    // Every case builds its own tree, so a move in one cannot affect the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto root = std::make_shared<View>();
        std::map<char, std::shared_ptr<View>> views;
        for (char name : std::string("abcdx")) {
            views[name] = std::make_shared<View>();
            views[name]->setIdentifier(std::string(1, name));
            if (name <= 'c') {
                // Only a, b and c join the root. The views d and x exist but have no superview,
                // which makes d the newcomer and x the stranger.
                root->addSubview(views[name]);
            }
        }
        root->addSubview(views[c.view], c.ordering, c.relativeTo == 0 ? nullptr : views[c.relativeTo]);
        std::string order;
        for (const auto& subview : root->subviews()) {
            order += subview->identifier();
        }
        EXPECT_EQ(order, c.order);
        // Moving within the same superview must leave the back pointer set, not only the order
        // right.
        EXPECT_EQ(views[c.view]->superview(), root);
    }
}

// Draws the onboarding progress steps the way a custom view does.
class StepsView : public View {
public:
    using View::View;
    // Everything scales from a quarter of the height. With a height of 128 the step is 32, so the
    // bar is (8, 32, 4, 64) and the circle's bottom is 3 * 32 - 8 = 88. The calls leave four
    // commands in order: bar, circle fill, circle outline, label. Setting a colour adds no command
    // of its own.
    void draw(Rect) override {
        auto* context = GraphicsContext::current();
        double step = bounds().height() / 4;
        context->setFillColor(Color::rgb(0.308, 0.308, 0.308));
        context->fillRect(Rect(8, step, 4, 2 * step));
        context->setStrokeColor(Color::rgb(0.129, 0.129, 0.129));
        auto circle = BezierPath::ovalInRect(Rect(2, 3 * step - 8, 16, 16));
        circle.setLineWidth(1.5);
        // The bar was filled in grey, so the fill colour has to change before the circle is
        // filled. The stroke colour set earlier still holds for the outline.
        context->setFillColor(Color::white());
        circle.fill();
        circle.stroke();
        TextAttributes attributes;
        attributes.font = Font::systemFont(12, 0.1);
        AttributedString label("Install", attributes);
        context->drawText(label, {24, 3 * step - 8});
    }
};

// Expected numbers follow from the 200 by 128 frame and are in the view's own coordinates.
TEST(ViewDrawing, IsRecordedAsCommandsInTheViewsCoordinates) {
    auto view = std::make_shared<StepsView>(Rect(0, 0, 200, 128));
    auto commands = view->recordDrawing();
    ASSERT_EQ(commands.size(), 4u);
    EXPECT_EQ(commands[0].kind, DrawingCommand::Kind::fillRect);
    EXPECT_EQ(commands[0].rect, Rect(8, 32, 4, 64));
    EXPECT_EQ(commands[1].kind, DrawingCommand::Kind::fillPath);
    EXPECT_EQ(boundsOfElements(commands[1].path), Rect(2, 88, 16, 16));
    EXPECT_EQ(commands[1].color, Color::white());
    EXPECT_EQ(commands[2].kind, DrawingCommand::Kind::strokePath);
    EXPECT_EQ(commands[2].lineWidth, 1.5);
    EXPECT_EQ(commands[2].color, Color::rgb(0.129, 0.129, 0.129));
    EXPECT_EQ(commands[3].text.string(), "Install");
    EXPECT_EQ(commands[3].point, Point(24, 88));
    EXPECT_EQ(GraphicsContext::current(), nullptr);  // only while drawing
}

// No window is needed: asking for a redraw marks the view, and displayIfNeeded() runs draw(),
// keeps its four commands and clears the mark.
TEST(ViewDrawing, RequestsAndInvalidationsAreCounted) {
    auto view = std::make_shared<StepsView>(Rect(0, 0, 200, 128));
    view->invalidateIntrinsicContentSize();
    view->setNeedsDisplayInRect(view->bounds());
    EXPECT_EQ(view->intrinsicContentSizeInvalidationCount(), 1);
    EXPECT_EQ(view->lastInvalidRect(), view->bounds());
    EXPECT_TRUE(view->needsDisplay());
    view->displayIfNeeded();
    EXPECT_FALSE(view->needsDisplay());
    EXPECT_EQ(view->lastDrawing().size(), 4u);
}

TEST(ViewGeometry, ConvertsBetweenFlippedAndUnflippedViews) {
    class Flipped : public View {
    public:
        using View::View;
        bool isFlipped() const override { return true; }
    };
    // In the flipped list the row spans 50 to 90 from the top. The list's top is at 20 + 200 = 220
    // in the root, so the row covers 130 to 170 there.
    auto root = std::make_shared<View>(Rect(0, 0, 400, 300));
    auto list = std::make_shared<Flipped>(Rect(10, 20, 100, 200));
    auto row = std::make_shared<View>(Rect(0, 50, 100, 40));
    root->addSubview(list);
    list->addSubview(row);
    // The row's bottom left is 50 + 40 points below the list's top.
    EXPECT_EQ(row->convertToWindow({0, 0}), Point(10, 20 + 200 - 90));
    EXPECT_EQ(row->convertFromWindow({10, 130}), Point(0, 0));
    // Height 150 falls inside the row's 130 to 170, while 200 is above it and reaches only the
    // list.
    EXPECT_EQ(root->hitTest({15, 150}), row);
    EXPECT_EQ(root->hitTest({15, 200}), list);
    // A hidden view is skipped, so the same point now finds the view behind it.
    row->setHidden(true);
    EXPECT_EQ(root->hitTest({15, 150}), list);
}

TEST(ViewLayer, FollowsTheFrameOfALayerBackedView) {
    auto view = std::make_shared<View>(Rect(0, 0, 10, 10));
    EXPECT_EQ(view->layer(), nullptr);
    view->setWantsLayer(true);
    // The frame changes after the layer exists, so this shows the layer being updated and not just
    // created with the right size. Its bounds take the size but keep a zero origin.
    view->setFrame(Rect(5, 5, 40, 30));
    EXPECT_EQ(view->layer()->frame(), Rect(5, 5, 40, 30));
    EXPECT_EQ(view->layer()->bounds(), Rect(0, 0, 40, 30));
}

// Logs enter and exit events in order, with the row taken from the tracking area's user info, and
// offers its whole bounds as a pointing hand rectangle.
class Hover : public View {
public:
    using View::View;
    void mouseEntered(const Event& event) override {
        events.push_back("entered " + event.trackingArea()->userInfo().at("row"));
    }
    void mouseExited(const Event&) override { events.push_back("exited"); }
    void resetCursorRects() override { addCursorRect(bounds(), Cursor::pointingHand()); }
    std::vector<std::string> events;
};

class ViewTrackingTest : public UIKitTest {};

TEST_F(ViewTrackingTest, TrackingAreasTellTheirOwnerWhenTheMouseEntersAndLeaves) {
    app->activate(true);
    auto window = std::make_shared<Window>(Rect(100, 100, 300, 200), style::titled);
    auto cell = std::make_shared<Hover>(Rect(10, 10, 100, 50));
    window->contentView()->addSubview(cell);
    // The rectangle is empty because inVisibleRect makes the area follow the view's visible part.
    cell->addTrackingArea(TrackingArea::make(
        Rect(), tracking::mouseEnteredAndExited | tracking::activeInKeyWindow | tracking::inVisibleRect, cell,
        {{"row", "1"}}));
    window->makeKeyAndOrderFront();

    // The window's origin is (100, 100) and the cell's is (10, 10), so the cell starts at (110,
    // 110) on screen and this point is at (20, 20) inside it.
    app->moveMouse({130, 130});  // inside the cell
    app->moveMouse({135, 135});  // still inside: nothing new
    app->moveMouse({300, 250});  // in the window, outside the cell
    // Collects the cursor rectangles from the views; the lookups below depend on it.
    window->resetCursorRects();

    EXPECT_THAT(cell->events, ElementsAre("entered 1", "exited"));
    // cursorAt() takes window coordinates: (20, 20) is in the cell, and (200, 150) is beyond its
    // right and top edges at 110 and 60, so no cursor is given.
    EXPECT_EQ(window->cursorAt({20, 20}), Cursor::pointingHand());
    EXPECT_FALSE(window->cursorAt({200, 150}).has_value());
}

TEST_F(ViewTrackingTest, AnAreaActiveOnlyInTheKeyWindowIgnoresOtherWindows) {
    auto window = std::make_shared<Window>(Rect(100, 100, 300, 200), style::titled);
    auto cell = std::make_shared<Hover>(Rect(10, 10, 100, 50));
    window->contentView()->addSubview(cell);
    cell->addTrackingArea(TrackingArea::make(Rect(0, 0, 100, 50),
                                             tracking::mouseEnteredAndExited | tracking::activeInKeyWindow,
                                             cell, {{"row", "1"}}));
    window->orderFront();  // not key
    // The same point produced an enter event in the test above, where the window was key.
    app->moveMouse({130, 130});
    EXPECT_TRUE(cell->events.empty());
}

}  // namespace
}  // namespace platform::ui
