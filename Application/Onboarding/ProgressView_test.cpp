// The onboarding's progress header: what it draws for each step and height, its intrinsic size, and
// the one advance of its controller.

#include <gtest/gtest.h>

#include <ostream>

#include "Application/Onboarding/ProgressView.h"
#include "Application/Onboarding/ProgressViewController.h"
#include "Platform/UI/Images/GraphicsContext.h"
#include "Platform/UI/Images/PathElement.h"
#include "Platform/UI/Testing/UIKitTest.h"

namespace velmar {
namespace {

using platform::Rect;
using platform::ui::DrawingCommand;
using Kind = DrawingCommand::Kind;

// Uses the same three labels as the controller, so the drawing tests cover the header as the
// onboarding shows it.
std::shared_ptr<ProgressModel> threeSteps(int completed) {
    return std::make_shared<ProgressModel>(
        std::vector<std::shared_ptr<ProgressItem>>{std::make_shared<ProgressItem>("Install"),
                                                   std::make_shared<ProgressItem>("Give permission"),
                                                   std::make_shared<ProgressItem>("Get started")},
        completed);
}

// What is expected of one row: its circle, outline and label.
struct Step {
    // The circle's centre in view coordinates; the label's y is expected 8 below it, level with
    // the circle's bottom edge.
    double centreY;
    platform::Color fill;
    double lineWidth;
    std::string label;
    double labelWeight;
};

// One model state at one view height, with the whole drawing expected for it. The steps must
// number exactly three, since the test indexes them without checking.
struct DrawingCase {
    std::string name;
    int completed;
    double height;
    Rect greenBar;
    Rect greyBar;
    std::vector<Step> steps;

    // Makes the test framework print the case's name in place of its raw bytes.
    friend void PrintTo(const DrawingCase& c, std::ostream* os) { *os << c.name; }
};

// The expected colours are written out instead of being read from the view, so a changed colour
// constant in the view makes the test fail.
const platform::Color kGreen = platform::Color::rgb(0.0, 0.557, 0.0);
const platform::Color kWhite = platform::Color::white();
const platform::Color kGrey = platform::Color::gray();

// The base is already a test fixture, so the parameter comes through WithParamInterface;
// TestWithParam would bring in a second Test base.
class ProgressDrawingTest : public platform::ui::UIKitTest,
                            public ::testing::WithParamInterface<DrawingCase> {};

TEST_P(ProgressDrawingTest, DrawsBarsUnderCirclesWithTheLabelsOfEachState) {
    const auto& c = GetParam();
    auto view = std::make_shared<ProgressView>(Rect(0, 0, 200, c.height));
    view->setProgressModel(threeSteps(c.completed));
    auto drawing = view->recordDrawing();
    // Sorting by kind keeps the drawing order within each list, so index i in fills, strokes and
    // texts belongs to the same step.
    std::vector<DrawingCommand> bars, fills, strokes, texts;
    for (const auto& command : drawing) {
        switch (command.kind) {
            case Kind::fillRect:
                bars.push_back(command);
                break;
            case Kind::fillPath:
                fills.push_back(command);
                break;
            case Kind::strokePath:
                strokes.push_back(command);
                break;
            case Kind::text:
                texts.push_back(command);
                break;
            case Kind::image:
                break;
        }
    }
    // The counts are asserted, not just expected, because the lines after them index into the
    // lists and would read past the end of a short one.
    ASSERT_EQ(bars.size(), 2u);
    ASSERT_EQ(drawing.front().kind, Kind::fillRect) << "the bars come first, under the circles";
    EXPECT_EQ(bars[0].rect, c.greenBar);
    EXPECT_EQ(bars[0].color, platform::Color::rgb(0.0, 0.385, 0.0));
    EXPECT_EQ(bars[1].rect, c.greyBar);
    EXPECT_EQ(bars[1].color, platform::Color::rgb(0.308, 0.308, 0.308));
    ASSERT_EQ(fills.size(), 3u);
    ASSERT_EQ(strokes.size(), 3u);
    ASSERT_EQ(texts.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(c.steps[i].label);
        // The circle is recorded as path elements, so its frame is recovered from their bounds and
        // compared with a small tolerance. The bars are compared exactly, since 128 / 4 and 200 /
        // 4 have no rounding error.
        Rect circle = platform::ui::boundsOfElements(fills[i].path);
        EXPECT_NEAR(circle.origin.x, 2.0, 1e-6);
        EXPECT_NEAR(circle.size.width, 16.0, 1e-6);
        EXPECT_NEAR(circle.origin.y + 8.0, c.steps[i].centreY, 1e-6);
        EXPECT_EQ(fills[i].color, c.steps[i].fill);
        EXPECT_EQ(strokes[i].color, platform::Color::rgb(0.129, 0.129, 0.129));
        EXPECT_EQ(strokes[i].lineWidth, c.steps[i].lineWidth);
        EXPECT_EQ(texts[i].text.string(), c.steps[i].label);
        EXPECT_EQ(texts[i].point, (platform::Point{24.0, c.steps[i].centreY - 8.0}));
        auto font = texts[i].text.attributesAtIndex(0).font;
        // Stops the test before the empty optional would be dereferenced below.
        ASSERT_TRUE(font.has_value());
        EXPECT_EQ(*font, platform::Font::systemFont(12.0, c.steps[i].labelWeight));
    }
}

// With three steps the spacing is a quarter of the height: 32 for 128 and 50 for 200, which puts
// the centres at 96, 64, 32 and at 150, 100, 50. One done step leaves the green bar with no
// height. With two done it runs from 64 to 96, joining their centres, and the grey bar covers 32
// to 64.
INSTANTIATE_TEST_SUITE_P(Cases,
                         ProgressDrawingTest,
                         ::testing::Values(DrawingCase{"PermissionCurrent",
                                                       1,
                                                       128,
                                                       Rect(8, 32, 4, 0),
                                                       Rect(8, 32, 4, 64),
                                                       {{96, kGreen, 1.0, "Install", 0.1},
                                                        {64, kWhite, 1.5, "Give permission", 0.4},
                                                        {32, kGrey, 1.0, "Get started", 0.1}}},
                                           DrawingCase{"GetStartedCurrent",
                                                       2,
                                                       128,
                                                       Rect(8, 64, 4, 32),
                                                       Rect(8, 32, 4, 32),
                                                       {{96, kGreen, 1.0, "Install", 0.1},
                                                        {64, kGreen, 1.0, "Give permission", 0.1},
                                                        {32, kWhite, 1.5, "Get started", 0.4}}},
                                           DrawingCase{"ATallerViewSpreadsTheSteps",
                                                       1,
                                                       200,
                                                       Rect(8, 50, 4, 0),
                                                       Rect(8, 50, 4, 100),
                                                       {{150, kGreen, 1.0, "Install", 0.1},
                                                        {100, kWhite, 1.5, "Give permission", 0.4},
                                                        {50, kGrey, 1.0, "Get started", 0.1}}}),
                         [](const ::testing::TestParamInfo<DrawingCase>& info) { return info.param.name; });

class ProgressViewTest : public platform::ui::UIKitTest {};

// The same view is measured before and after it gets a model, which shows that the size is
// computed on each call: 32 at first, then (3 + 1) * 32 = 128.
TEST_F(ProgressViewTest, WithoutAModelDrawsNothingAndIsOneStepHigh) {
    ProgressView view(Rect(0, 0, 200, 128));
    EXPECT_TRUE(view.recordDrawing().empty());
    EXPECT_EQ(view.intrinsicContentSize().height, 32.0);
    EXPECT_EQ(view.intrinsicContentSize().width, platform::ui::View::noIntrinsicMetric);
    view.setProgressModel(threeSteps(1));
    EXPECT_EQ(view.intrinsicContentSize().height, 128.0);
}

TEST_F(ProgressViewTest, TheControllerOpensOnThePermissionStepAndAdvancesOnlyOnce) {
    // Asking for the view in the next statement loads it and runs viewDidLoad, which sets the
    // first model; the outlet is read only after that.
    auto controller = std::make_shared<ProgressViewController>();
    (void)controller->view();
    auto view = controller->progressView.get();
    ASSERT_NE(view->progressModel(), nullptr);
    EXPECT_EQ(view->progressModel()->completed, 1);
    ASSERT_EQ(view->progressModel()->progressItems.size(), 3u);
    EXPECT_EQ(view->progressModel()->progressItems[1]->name, "Give permission");
    // Taken after loading, so the invalidation made by the first state is not counted below.
    const int invalidations = view->intrinsicContentSizeInvalidationCount();
    controller->advanceProgress();
    controller->advanceProgress();
    EXPECT_EQ(view->progressModel()->completed, 2);
    // Both calls rebuild the model and invalidate the size, hence plus two, although the completed
    // count stays at 2 after the first.
    EXPECT_EQ(view->intrinsicContentSizeInvalidationCount(), invalidations + 2);
    // The whole view has to be redrawn, because a new state changes bars, circles and labels
    // together.
    EXPECT_EQ(view->lastInvalidRect(), view->bounds());
}

}  // namespace
}  // namespace velmar
